// The controls page's rows: the player's actions with what drives each, read from the shipped bindings, from
// rebound ones and from broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/ControlsPage.h"

namespace {

// One row of the page as it should read. A dash stands for an action that nothing drives on that
// device.
struct Expected {
    const char* action;
    const char* keyboard;
    const char* controller;
    const char* touch;
};

// Compares row by row, so the order of the actions counts too. The size is asserted first because
// the loop indexes both lists; a mismatch leaves this helper only, not the test that called it.
void ExpectRows(const std::vector<ControlRow>& rows, const std::vector<Expected>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].action);
        EXPECT_EQ(rows[i].name, expected[i].action);
        EXPECT_EQ(rows[i].keyboard, expected[i].keyboard);
        EXPECT_EQ(rows[i].controller, expected[i].controller);
        EXPECT_EQ(rows[i].touch, expected[i].touch);
    }
}

TEST(ControlsPageTest, TheShippedBindingsGiveEachActionItsKeysButtonsAndTouchControl) {
    std::vector<ControlRow> rows;
    std::string error;
    // Reads the real asset, so a change to the shipped bindings has to be matched in the rows
    // below.
    ASSERT_TRUE(ReadControlRows(std::string(KESTMOOR_ASSETS_DIR) + "/input.json", rows, &error)) << error;
    ExpectRows(rows,
               {
                   {.action = "Move",
                    .keyboard = "WASD, Arrow keys",
                    .controller = "Left stick",
                    .touch = "Stick (bottom left)"},
                   {.action = "Jump", .keyboard = "Space", .controller = "A button", .touch = "Jump button"},
                   {.action = "Run",
                    .keyboard = "Left Shift, Right Shift",
                    .controller = "X button",
                    .touch = "Run button"},
                   {.action = "Crouch",
                    .keyboard = "Left Ctrl, C",
                    .controller = "Left trigger",
                    .touch = "Crouch button"},
                   {.action = "Pause",
                    .keyboard = "Enter, Escape",
                    .controller = "Start",
                    .touch = "II (top right)"},
                   {.action = "Back", .keyboard = "Q", .controller = "B button", .touch = "Back button"},
               });
}

TEST(ControlsPageTest, TheRowsFollowTheBindingsFile) {
    // Jump moved to J and the controller's Y, the stick on the arrows and IJKL, Run and Back unbound.
    std::filesystem::path file = std::filesystem::temp_directory_path() / "kestmoor-controls-rebound.json";
    std::ofstream(file) << R"({"controls": {
        "LeftThumbHorizontal": {"negative": ["Left", "J"], "positive": ["Right", "L"], "gamepadAxis": "rightx"},
        "LeftThumbVertical": {"negative": ["Down", "K"], "positive": ["Up", "I"], "gamepadAxis": "righty"},
        "A": {"positive": ["J"], "gamepadPositive": ["y"]},
        "LeftTrigger": {"positive": ["Num1"], "gamepadNegative": ["dpdown"]},
        "Start": {"positive": ["P"]},
        "Y": {"positive": ["Space"]}}})";
    std::vector<ControlRow> rows;
    std::string error;
    ASSERT_TRUE(ReadControlRows(file.string(), rows, &error)) << error;
    // The file is needed only for the read; the comparison works on the rows alone.
    std::filesystem::remove(file);
    ExpectRows(
        rows, {
                  {.action = "Move",
                   .keyboard = "Arrow keys, IJKL",
                   .controller = "Right stick",
                   .touch = "Stick (bottom left)"},
                  {.action = "Jump", .keyboard = "J", .controller = "Y button", .touch = "Jump button"},
                  {.action = "Run", .keyboard = "-", .controller = "-", .touch = "Run button"},
                  {.action = "Crouch", .keyboard = "1", .controller = "D-pad down", .touch = "Crouch button"},
                  {.action = "Pause", .keyboard = "P", .controller = "-", .touch = "II (top right)"},
                  {.action = "Back", .keyboard = "-", .controller = "-", .touch = "Back button"},
              });
}

TEST(ControlsPageTest, ABrokenFileIsToldNamingTheFile) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    // A missing "controls" and one of the wrong type are both told by the path /controls. The test
    // file's own name holds "controls" but not with a slash before it, so the name can't satisfy
    // that search.
    const Case cases[] = {
        {.name = "not JSON", .text = "{", .says = "not valid JSON"},
        {.name = "no controls", .text = R"({"axes": {}})", .says = "/controls"},
        {.name = "controls not an object", .text = R"({"controls": [1, 2]})", .says = "/controls"},
    };
    std::filesystem::path file = std::filesystem::temp_directory_path() / "kestmoor-controls-page-test.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the stream again empties the file, so each case replaces the text of the one
        // before, and the temporary closes it before the read.
        std::ofstream(file) << c.text;
        // Starts with a stale row, so the check for no rows at the end shows that a failed read
        // clears what the caller had.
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
