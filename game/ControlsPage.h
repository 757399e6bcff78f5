#pragma once
// What the settings' controls page lists: the player's actions (Move, Jump, Run, Crouch, Pause, Back), each
// with the keys and the controller inputs that the input bindings file gives its named controls and the touch
// control that does it, in words a player reads ("WASD, Arrow keys", "Left Shift", "Left stick").
#include <string>
#include <vector>

struct ControlRow {
    std::string name;       // the action: "Jump"
    std::string keyboard;   // "Space", or "-" when no key is bound
    std::string controller; // "A button", or "-"
    std::string touch;      // "Jump button"
};

// Reads the actions' bindings from assets/input.json's "controls" (a control the file lacks shows "-"); false
// with a message naming the file and the JSON path when it cannot be read (the page then shows the message).
bool ReadControlRows(const std::string& path, std::vector<ControlRow>& rows, std::string* error);
