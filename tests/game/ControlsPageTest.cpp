// The controls page's rows, read from the shipped bindings and from broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/ControlsPage.h"

namespace {

const ControlRow* Row(const std::vector<ControlRow>& rows, const std::string& name) {
    for (const ControlRow& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

TEST(ControlsPageTest, TheShippedBindingsListEveryControlForKeyboardControllerAndTouch) {
    std::vector<ControlRow> rows;
    std::string error;
    ASSERT_TRUE(ReadControlRows(std::string(KESTMOOR_ASSETS_DIR) + "/input.json", rows, &error)) << error;
    EXPECT_EQ(rows.size(), 18u);
    struct Case {
        const char* row;
        const char* keyboard;
        const char* controller;
        const char* touch;
    };
    const Case cases[] = {
        {"A (Jump, confirm)", "Space", "A button", "Jump (right)"},
        {"X (Run, dive)", "Left Shift, Right Shift", "X button", "Run (right)"},
        {"LeftTrigger (Crouch)", "Left Ctrl, C", "Left trigger",
         "Crouch (right)"}, // "C" is no repeat of "Left Ctrl"
        {"LeftThumbVertical (Move)", "S, Down, W, Up", "Left stick", "Stick (left)"},
        {"Start (Pause)", "Enter, Escape", "Start", "II (top right)"},
        {"DPadHorizontal", "Keypad 4, Keypad 6", "D-pad left, D-pad right", "-"},
        {"RightThumbHorizontal", "J, L, Mouse", "Right stick", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ControlRow* r = Row(rows, c.row);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->keyboard, c.keyboard);
        EXPECT_EQ(r->controller, c.controller);
        EXPECT_EQ(r->touch, c.touch);
    }
}

TEST(ControlsPageTest, ABrokenFileIsToldNamingTheFile) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{", "not valid JSON"},
        {"no controls", R"({"axes": {}})", "/controls"},
        {"controls not an object", R"({"controls": [1, 2]})", "/controls"},
    };
    std::filesystem::path file = std::filesystem::temp_directory_path() / "kestmoor-controls-page-test.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << c.text;
        std::vector<ControlRow> rows{{"old", "", "", ""}};
        std::string error;
        EXPECT_FALSE(ReadControlRows(file.string(), rows, &error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(rows.empty());
    }
    std::filesystem::remove(file);
}

} // namespace
