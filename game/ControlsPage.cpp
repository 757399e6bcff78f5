/*
 * Turns a JSON file of named controls into the rows of a page that tells the player which key,
 * controller input and touch control does what. ReadControlRows walks k_actions in order, looks up
 * each action's controls and collects their words for the keyboard and controller columns. Names
 * are first made readable by KeyWords and PadWords, then gathered by Join, which drops repeats. A
 * control missing from the file does not fail the read; a column left empty shows a dash.
 */
#include "game/ControlsPage.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "engine/data/JsonFile.h"

namespace {

using Json = nlohmann::ordered_json;

// "LeftShift" -> "Left Shift", "Num1" -> "1", "Keypad8" -> "Keypad 8".
std::string KeyWords(const std::string& key) {
    // Only a single character after "Num" stands alone; "NumLock" is longer, so it goes on to be
    // split as "Num Lock".
    if (key.rfind("Num", 0) == 0 && key.size() == 4) return key.substr(3);
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        bool wordStart = std::isupper((unsigned char)key[i]) || std::isdigit((unsigned char)key[i]);
        // Only a lower-case letter before the capital or digit makes a break, so "F10" stays
        // whole. The casts are needed because these character tests are undefined for negative
        // char values.
        if (i > 0 && wordStart && std::islower((unsigned char)key[i - 1])) out += ' ';
        out += key[i];
    }
    return out;
}

// SDL's controller names as a player knows them.
std::string PadWords(const std::string& name) {
    struct Name {
        std::string_view sdl, words;
    };
    // Both axes of a stick share one wording, so Join leaves a single entry for them.
    static constexpr Name k_names[] = {{"a", "A button"},
                                       {"b", "B button"},
                                       {"x", "X button"},
                                       {"y", "Y button"},
                                       {"start", "Start"},
                                       {"back", "Back"},
                                       {"leftx", "Left stick"},
                                       {"lefty", "Left stick"},
                                       {"rightx", "Right stick"},
                                       {"righty", "Right stick"},
                                       {"dpleft", "D-pad left"},
                                       {"dpright", "D-pad right"},
                                       {"dpup", "D-pad up"},
                                       {"dpdown", "D-pad down"},
                                       {"lefttrigger", "Left trigger"},
                                       {"righttrigger", "Right trigger"},
                                       {"leftshoulder", "Left bumper"},
                                       {"rightshoulder", "Right bumper"},
                                       {"leftstick", "Left stick press"},
                                       {"rightstick", "Right stick press"}};
    for (const Name& n : k_names)
        if (n.sdl == name) return std::string(n.words);
    // An unlisted name is shown as it is written in the file.
    return name;
}

// A player's actions and the named controls behind each, in the order the page lists them, with the touch
// control that does the same in a level (the stick on the left, Jump, Run and Crouch on the right, the pause
// button) or in a menu (its Back button). Move is the left stick's two axes.
struct Action {
    std::string_view name;
    // One name is a plain control; a second makes it a stick, whose keys are read from both axes
    // together.
    std::string_view controls[2];
    std::string_view touch;
};
constexpr Action k_actions[] = {
    {.name = "Move",
     .controls = {"LeftThumbHorizontal", "LeftThumbVertical"},
     .touch = "Stick (bottom left)"},
    {.name = "Jump", .controls = {"A"}, .touch = "Jump button"},
    {.name = "Run", .controls = {"X"}, .touch = "Run button"},
    {.name = "Crouch", .controls = {"LeftTrigger"}, .touch = "Crouch button"},
    {.name = "Pause", .controls = {"Start"}, .touch = "II (top right)"},
    {.name = "Back", .controls = {"B"}, .touch = "Back button"},
};

// Adds a word to a comma-separated list unless the list holds it already.
void Join(std::string& out, const std::string& word) {
    if (word.empty()) return;
    // Whole entries are compared, so "Right" is still added after "Right Shift". In "A, Left" the
    // entries start at 0 and 3; the next start, 9, is past the end and stops the loop before
    // compare could throw.
    for (std::size_t at = 0; at <= out.size();) {
        std::size_t end = out.find(", ", at);
        if (end == std::string::npos) end = out.size();
        if (out.compare(at, end - at, word) == 0) return;
        at = end + 2;
    }
    if (!out.empty()) out += ", ";
    out += word;
}

std::vector<std::string> Keys(const Json& control, const char* side) {
    std::vector<std::string> keys;
    // A missing control or side, or one of another type, simply has no keys; entries that are not
    // strings are skipped.
    if (!control.is_object() || !control.contains(side) || !control[side].is_array()) return keys;
    for (const Json& k : control[side])
        if (k.is_string()) keys.push_back(k.get<std::string>());
    return keys;
}

void AddKeys(const Json& control, const char* side, std::string& out) {
    for (const std::string& k : Keys(control, side))
        Join(out, KeyWords(k));
}

// The keys of a stick pushed by four keys, one set at a time in up, left, down, right order: the arrows are
// "Arrow keys", four letters read as one word ("WASD"), anything else is listed ("Keypad 8/Keypad 4/Keypad
// 2/Keypad 6").
std::string StickKeys(const Json& horizontal, const Json& vertical) {
    const std::vector<std::string> sides[4] = {Keys(vertical, "positive"), Keys(horizontal, "negative"),
                                               Keys(vertical, "negative"), Keys(horizontal, "positive")};
    std::string out;
    // Round i takes the i-th key of each direction, so the four lists must pair up by position: W,
    // A, S and D first in each, for example, and the arrows second. The loop ends when all four
    // lists have run out.
    for (std::size_t i = 0;; ++i) {
        std::string set[4];
        bool any = false;
        for (int d = 0; d < 4; ++d)
            if (i < sides[d].size()) {
                set[d] = sides[d][i];
                any = true;
            }
        if (!any) break;
        if (set[0] == "Up" && set[1] == "Left" && set[2] == "Down" && set[3] == "Right") {
            Join(out, "Arrow keys");
            continue;
        }
        // A direction with no key in this set is an empty string and makes letters false: W and S
        // alone read "W/S", not "WS".
        bool letters = true;
        for (const std::string& k : set)
            letters = letters && k.size() == 1 && std::isalpha((unsigned char)k[0]);
        std::string word;
        for (const std::string& k : set) {
            if (k.empty()) continue;
            if (!word.empty() && !letters) word += "/";
            word += KeyWords(k);
        }
        Join(out, word);
    }
    return out;
}

void AddPads(const Json& control, std::string& out) {
    if (!control.is_object()) return;
    if (control.contains("gamepadAxis") && control["gamepadAxis"].is_string())
        Join(out, PadWords(control["gamepadAxis"].get<std::string>()));
    for (const char* side : {"gamepadNegative", "gamepadPositive"})
        for (const std::string& k : Keys(control, side))
            Join(out, PadWords(k));
}

} // namespace

bool ReadControlRows(const std::string& path, std::vector<ControlRow>& rows, std::string* error) {
    // Cleared before anything can fail, so a failed read leaves no rows from an earlier one.
    rows.clear();
    std::string text, problem;
    if (!engine::ReadJsonFileText(path, path, text, error)) return false;
    Json root;
    if (!engine::ParseJsonText(text, root, problem)) {
        if (error) *error = path + ": " + problem;
        return false;
    }
    if (!root.is_object() || !root.contains("controls") || !root["controls"].is_object()) {
        if (error) *error = path + ": /controls: expected an object of named controls";
        return false;
    }
    const Json& controls = root["controls"];
    // Returns a reference to avoid copying the control. none is static so that the reference stays
    // valid after the call, and as a null value it passes through Keys and AddPads without adding
    // a word.
    auto find = [&](std::string_view name) -> const Json& {
        static const Json none;
        auto it = controls.find(std::string(name));
        return it == controls.end() ? none : *it;
    };
    for (const Action& a : k_actions) {
        ControlRow row{std::string(a.name), "", "", std::string(a.touch)};
        if (!a.controls[1].empty()) {
            row.keyboard = StickKeys(find(a.controls[0]), find(a.controls[1]));
        } else {
            AddKeys(find(a.controls[0]), "negative", row.keyboard);
            AddKeys(find(a.controls[0]), "positive", row.keyboard);
        }
        for (std::string_view c : a.controls)
            if (!c.empty()) AddPads(find(c), row.controller);
        // The dash is filled in last, since one put in earlier would become the first entry of the
        // list.
        if (row.keyboard.empty()) row.keyboard = "-";
        if (row.controller.empty()) row.controller = "-";
        rows.push_back(std::move(row));
    }
    return true;
}
