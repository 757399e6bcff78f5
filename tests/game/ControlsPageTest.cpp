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
        {.row = "A (Jump, confirm)", .keyboard = "Space", .controller = "A button", .touch = "Jump (right)"},
        {.row = "X (Run, dive)",
         .keyboard = "Left Shift, Right Shift",
         .controller = "X button",
         .touch = "Run (right)"},
        {.row = "LeftTrigger (Crouch)",
         .keyboard = "Left Ctrl, C", // "C" is no repeat of "Left Ctrl"
         .controller = "Left trigger",
         .touch = "Crouch (right)"},
        {.row = "LeftThumbVertical (Move)",
         .keyboard = "S, Down, W, Up",
         .controller = "Left stick",
         .touch = "Stick (left)"},
        {.row = "Start (Pause)",
         .keyboard = "Enter, Escape",
         .controller = "Start",
         .touch = "II (top right)"},
        {.row = "DPadHorizontal",
         .keyboard = "Keypad 4, Keypad 6",
         .controller = "D-pad left, D-pad right",
         .touch = "-"},
        {.row = "RightThumbHorizontal", .keyboard = "J, L, Mouse", .controller = "Right stick", .touch = "-"},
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
        {.name = "not JSON", .text = "{", .says = "not valid JSON"},
        {.name = "no controls", .text = R"({"axes": {}})", .says = "/controls"},
        {.name = "controls not an object", .text = R"({"controls": [1, 2]})", .says = "/controls"},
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
