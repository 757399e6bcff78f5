#include "game/ControlsPage.h"

#include <cctype>
#include <string_view>

#include "engine/data/JsonFile.h"

namespace {

using Json = nlohmann::ordered_json;

// "LeftShift" -> "Left Shift", "Num1" -> "1", "Keypad8" -> "Keypad 8".
std::string KeyWords(const std::string& key) {
    if (key.rfind("Num", 0) == 0 && key.size() == 4) return key.substr(3);
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        bool wordStart = std::isupper((unsigned char)key[i]) || std::isdigit((unsigned char)key[i]);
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
    return name;
}

// The touch controls the levels carry: the stick on the left, Jump, Run and Crouch on the right, the pause
// button.
std::string TouchWords(const std::string& control) {
    if (control == "LeftThumbHorizontal" || control == "LeftThumbVertical") return "Stick (left)";
    if (control == "A") return "Jump (right)";
    if (control == "X") return "Run (right)";
    if (control == "LeftTrigger") return "Crouch (right)";
    if (control == "Start") return "II (top right)";
    return "-";
}

// What a control does, in the game's words, or "" when it has no use a player needs to know.
std::string ActionWords(const std::string& control) {
    struct Action {
        std::string_view control, words;
    };
    static constexpr Action k_actions[] = {{"LeftThumbHorizontal", "Move"},
                                           {"LeftThumbVertical", "Move"},
                                           {"A", "Jump, confirm"},
                                           {"B", "Back"},
                                           {"X", "Run, dive"},
                                           {"LeftTrigger", "Crouch"},
                                           {"Start", "Pause"}};
    for (const Action& a : k_actions)
        if (a.control == control) return std::string(a.words);
    return "";
}

// Adds a word to a comma-separated list unless the list holds it already.
void Join(std::string& out, const std::string& word) {
    if (word.empty()) return;
    for (std::size_t at = 0; at <= out.size();) {
        std::size_t end = out.find(", ", at);
        if (end == std::string::npos) end = out.size();
        if (out.compare(at, end - at, word) == 0) return;
        at = end + 2;
    }
    if (!out.empty()) out += ", ";
    out += word;
}

void AddKeys(const Json& list, std::string& out) {
    if (!list.is_array()) return;
    for (const Json& k : list)
        if (k.is_string()) Join(out, KeyWords(k.get<std::string>()));
}

void AddPads(const Json& list, std::string& out) {
    if (!list.is_array()) return;
    for (const Json& k : list)
        if (k.is_string()) Join(out, PadWords(k.get<std::string>()));
}

} // namespace

bool ReadControlRows(const std::string& path, std::vector<ControlRow>& rows, std::string* error) {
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
    for (const auto& [name, c] : root["controls"].items()) {
        std::string action = ActionWords(name);
        ControlRow row{action.empty() ? name : name + " (" + action + ")", "", "", TouchWords(name)};
        if (c.is_object()) {
            AddKeys(c.value("negative", Json()), row.keyboard);
            AddKeys(c.value("positive", Json()), row.keyboard);
            if (c.contains("mouse") && c["mouse"].is_object()) Join(row.keyboard, "Mouse");
            if (c.contains("gamepadAxis") && c["gamepadAxis"].is_string())
                Join(row.controller, PadWords(c["gamepadAxis"].get<std::string>()));
            AddPads(c.value("gamepadNegative", Json()), row.controller);
            AddPads(c.value("gamepadPositive", Json()), row.controller);
        }
        if (row.keyboard.empty()) row.keyboard = "-";
        if (row.controller.empty()) row.controller = "-";
        rows.push_back(std::move(row));
    }
    return true;
}
