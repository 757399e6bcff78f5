#pragma once
// What the settings' controls page lists: every named control of the input bindings file with the keys, the
// controller inputs and the touch control that drive it, in words a player reads ("Left Shift", "Left
// stick", "D-pad up").
#include <string>
#include <vector>

struct ControlRow {
    std::string name;       // "A (Jump, confirm)": the control and, when it has one, what it does
    std::string keyboard;   // "Space"
    std::string controller; // "A button"
    std::string touch;      // "A button (right)", or "-"
};

// Reads assets/input.json's "controls", in the file's order; false with a message naming the file and the
// JSON path when it cannot be read (the page then shows the message).
bool ReadControlRows(const std::string& path, std::vector<ControlRow>& rows, std::string* error);
