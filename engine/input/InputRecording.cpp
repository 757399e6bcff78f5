/*
 * Stores a run as JSON lines and feeds it back as input. Recording::Load turns the text into a
 * Recording, one header line and then one line per frame, while InputRecorder writes that same
 * format from BeginFrame once Open has created the file. InputReplay pushes the loaded frames into
 * Input as overrides and injected pointer events. Writer and player both number a frame as
 * Time::frameCount() - 1, and controls and screen size are kept only when they change, so frames
 * make sense only when played in order from the first.
 */
#include "engine/input/InputRecording.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/data/JsonFile.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// The phase is stored as a word, which ReadFrameLine turns back with PointerPhaseFromName; the two
// name functions have to agree or a recording cannot be loaded again.
Json PointerJson(const PointerEvent& p) {
    return Json{{"pointer", p.pointerId},
                {"phase", PointerPhaseName(p.phase)},
                {"x", p.position.x},
                {"y", p.position.y}};
}

// Accepts exactly two integers, each from 1 to 65536, and writes out only on success. They are
// compared as long long before the cast, so a width of 5000000000 is refused instead of being cut
// down to some other int.
bool ScreenFrom(const Json& j, std::pair<int, int>& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
        return false;
    long long w = j[0].get<long long>(), h = j[1].get<long long>();
    if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return false;
    out = {int(w), int(h)};
    return true;
}

} // namespace

namespace {

// One line of a recording after the header; empty when it is a good frame (appended to r), else the problem.
std::string ReadFrameLine(const Json& j, Recording& r) {
    // An unknown field is an error rather than ignored, so a misspelt "control" cannot quietly
    // drop input from the replay.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "frame" && k != "dt" && k != "controls" && k != "pointers" && k != "screen")
            return "unknown field '" + k + "'";
    }
    // The number must equal the count of frames read so far: 0 for the first, 3 after three good
    // ones. Gaps and repeats fail here, which lets InputReplay use the frame number directly as an
    // index into frames.
    if (!j.contains("frame") || !j["frame"].is_number_integer() ||
        j["frame"].get<long long>() != static_cast<long long>(r.frames.size()))
        return "a frame out of order: expected frame " + std::to_string(r.frames.size());
    RecordedFrame f;
    if (!j.contains("dt") || !IsFloatNumber(j["dt"]) || j["dt"].get<double>() < 0)
        return "\"dt\" is the frame's time step in seconds";
    f.dt = j["dt"].get<float>();
    if (j.contains("controls")) {
        const Json& c = j["controls"];
        if (!c.is_object()) return "\"controls\" maps control names to values";
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string where = "$.controls." + it.key() + ": ";
            // A name the bindings lack would replay into nothing and the run would differ unnoticed.
            if (!Input::IsBound(it.key()))
                return where + "no control named '" + it.key() + "' (the controls are " +
                       Input::boundNames() + ")";
            if (!IsFloatNumber(it.value())) return where + "needs a number within the range of a float";
            // Only the names on this line are kept. A control that is absent has not changed, not
            // gone back to 0.
            f.controls.emplace_back(it.key(), it.value().get<float>());
        }
    }
    if (j.contains("pointers")) {
        const Json& ps = j["pointers"];
        if (!ps.is_array()) return "\"pointers\" is a list of pointer events";
        for (const Json& p : ps) {
            PointerEvent e;
            // Each contains() stands before its lookup because operator[] on a const nlohmann
            // object must not be given a missing key. PointerPhaseFromName fills e.phase as a side
            // effect of the test.
            if (!p.is_object() || !p.contains("pointer") || !p["pointer"].is_number_integer() ||
                p["pointer"].get<long long>() < -1 || p["pointer"].get<long long>() > 31 ||
                !p.contains("phase") || !p["phase"].is_string() ||
                !PointerPhaseFromName(p["phase"].get<std::string>(), e.phase) || !p.contains("x") ||
                !IsFloatNumber(p["x"]) || !p.contains("y") || !IsFloatNumber(p["y"]))
                return "a pointer event is {\"pointer\": id (-1 to 31), \"phase\": "
                       "\"down\"|\"drag\"|\"up\"|\"hover\", "
                       "\"x\": px, \"y\": px}";
            e.pointerId = p["pointer"].get<int>();
            e.position = {p["x"].get<float>(), p["y"].get<float>()};
            f.pointers.push_back(e);
        }
    }
    if (j.contains("screen")) {
        std::pair<int, int> s;
        if (!ScreenFrom(j["screen"], s)) return "\"screen\" is [width, height] in pixels";
        f.screen = s;
    }
    // Appended only after the whole line has passed, so frames.size() stays the next expected
    // frame number.
    r.frames.push_back(std::move(f));
    return {};
}

// The header line; empty when it is good (kept in r), else the problem.
std::string ReadHeaderLine(const Json& j, Recording& r) {
    // Kind and version come before the field check, so a file of another kind or version gets that
    // message and not a complaint about some field.
    if (!j.contains("kestmoor") || j["kestmoor"] != "recording")
        return "not a Kestmoor recording (the first line has no \"kestmoor\": \"recording\")";
    if (!j.contains("version") || j["version"] != 1) return "a recording version this game does not read";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "kestmoor" && k != "version" && k != "build" && k != "scene" && k != "seed" &&
            k != "screen" && k != "state")
            return "unknown field '" + k + "' in the header";
    }
    if (!j.contains("build") || !j["build"].is_string()) return "the header needs a \"build\"";
    if (!j.contains("scene") || !j["scene"].is_string()) return "the header needs a \"scene\"";
    // The parser marks integers without a minus sign as unsigned, so 42 passes while -1 and 42.0
    // are refused, and the upper half of the 64-bit range stays usable.
    if (!j.contains("seed") || !j["seed"].is_number_unsigned())
        return "the header needs a \"seed\" (a non-negative integer)";
    // A header without "screen" counts as 1280 by 720, the same as the defaults in
    // RecordingHeader.
    std::pair<int, int> screen{1280, 720};
    if (j.contains("screen") && !ScreenFrom(j["screen"], screen))
        return "\"screen\" is [width, height] in pixels";
    // These values are matched to the fields by position, so a change to the order of fields in
    // RecordingHeader has to be made here too.
    r.header = {j["build"].get<std::string>(),
                j["scene"].get<std::string>(),
                j["seed"].get<std::uint64_t>(),
                screen.first,
                screen.second,
                {}};
    if (j.contains("state")) {
        if (!j["state"].is_object()) return "\"state\" is an object of named whole numbers";
        for (auto it = j["state"].begin(); it != j["state"].end(); ++it) {
            if (!it.value().is_number_integer()) return "\"state\": '" + it.key() + "' is not a whole number";
            r.header.state.emplace_back(it.key(), it.value().get<long long>());
        }
    }
    return {};
}

} // namespace

// Builds the result in a local Recording and moves it to out at the end, so a failed load leaves
// the caller's object as it was.
bool Recording::Load(const std::string& path, Recording& out, std::string* error) {
    std::string text;
    if (!ReadJsonFileText(path, path, text, error)) return false;
    auto fail = [&](std::size_t line, const std::string& why) {
        if (error) *error = path + ":" + std::to_string(line) + ": " + why;
        return false;
    };
    Recording r;
    std::size_t lineNo = 0;
    bool haveHeader = false;
    // Splits at newlines, and a last line without one still counts. For "H\nF" the first pass
    // takes "H" and sets start to 2; the second finds no newline, takes "F" up to 3 and sets start
    // to 4, which ends the loop.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNo;
        // Blank lines are skipped after being counted, so the number in a message matches what a
        // text editor shows.
        if (line.empty()) continue;
        Json j;
        std::string problem;
        if (!ParseJsonText(line, j, problem)) return fail(lineNo, problem);
        if (!j.is_object()) return fail(lineNo, "expected an object on every line");
        // The return value is not used: problem alone decides, whether the line reader filled it
        // or RunJsonReader did.
        RunJsonReader(
            [&] {
                problem = haveHeader ? ReadFrameLine(j, r) : ReadHeaderLine(j, r);
                return problem.empty();
            },
            problem);
        if (!problem.empty()) return fail(lineNo, problem);
        haveHeader = true;
    }
    // Reached when the text is empty or holds nothing but blank lines.
    if (!haveHeader) return fail(lineNo, "empty: no header line");
    out = std::move(r);
    return true;
}

// Registers at once, but m_file is still null, so BeginFrame does nothing until Open is called.
// The host is held by reference and must outlive the recorder.
InputRecorder::InputRecorder(Host& host, RecordingHeader header) : m_host(host), m_header(std::move(header)) {
    m_host.AddSubsystem(*this);
}

InputRecorder::~InputRecorder() {
    m_host.RemoveSubsystem(*this);
    if (m_file) std::fclose(m_file);
}

// Mode "w" empties a file that already exists at this path.
bool InputRecorder::Open(const std::string& path, std::string* error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        if (error) *error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    Json h{{"kestmoor", "recording"}, {"version", 1},
           {"build", m_header.build}, {"scene", m_header.scene},
           {"seed", m_header.seed},   {"screen", {m_header.screenWidth, m_header.screenHeight}}};
    if (!m_header.state.empty()) {
        Json state = Json::object();
        for (const auto& [name, value] : m_header.state)
            state[name] = value;
        h["state"] = state;
    }
    // Start from the header's size, so the first frame carries "screen" only if the real size
    // already differs from it.
    m_screen = {m_header.screenWidth, m_header.screenHeight};
    std::string line = h.dump() + "\n";
    if (std::fputs(line.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        if (error) *error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    return true;
}

void InputRecorder::BeginFrame() {
    if (!m_file) return;
    Json controls = Json::object();
    std::size_t n = Input::controlCount();
    // New entries start at 0, so a control resting at 0 is left out, while one already held when
    // recording starts is written in the first frame.
    if (m_last.size() < n) m_last.resize(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float v = Input::controlValue(i);
        // Values of 0, 1, 1, 0 over four frames write a 1 in the second and a 0 in the fourth. The
        // return to 0 has to be written, since an override holds until it is changed.
        if (v != m_last[i]) {
            controls[std::string(Input::controlName(i))] = v;
            m_last[i] = v;
        }
    }
    Json pointers = Json::array();
    for (const PointerEvent& p : Input::pointerEvents())
        pointers.push_back(PointerJson(p));
    Json frame{{"frame", Time::frameCount() - 1},
               {"dt", Time::unscaledDeltaTime()},
               {"controls", controls},
               {"pointers", pointers}};
    std::pair<int, int> screen{Input::screenWidth(), Input::screenHeight()};
    if (screen != m_screen) {
        frame["screen"] = {screen.first, screen.second};
        m_screen = screen;
    }
    m_line = frame.dump();
    m_line += '\n';
    // fputs may only fill the buffer, so an error such as a full disk can first show at the flush.
    // The message is built before fclose, which may change errno. Setting m_file to null makes
    // later frames return early and keeps the destructor from closing it twice.
    if (std::fputs(m_line.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        Debug::LogError(std::string("recording: write failed, recording stopped: ") + std::strerror(errno));
        std::fclose(m_file);
        m_file = nullptr;
    }
}

InputReplay::InputReplay(Host& host, Recording recording) : m_host(host), m_recording(std::move(recording)) {
    m_host.AddSubsystem(*this);
    Input::SetDeviceInputEnabled(false);
}

// Devices are switched on again whatever their state was before the replay. Overrides already set
// stay until Input::ClearOverrides.
InputReplay::~InputReplay() {
    m_host.RemoveSubsystem(*this);
    Input::SetDeviceInputEnabled(true);
}

// Walks from the header's size through each recorded change. With a header of 1280x720 and 800x600
// recorded at frame 3, frame 2 gives 1280x720 and frame 3 onwards 800x600. A frame past the end
// gives the last known size.
std::pair<int, int> InputReplay::screenAt(std::size_t frame) const {
    std::pair<int, int> s{m_recording.header.screenWidth, m_recording.header.screenHeight};
    for (std::size_t i = 0; i <= frame && i < m_recording.frames.size(); ++i)
        if (m_recording.frames[i].screen) s = *m_recording.frames[i].screen;
    return s;
}

void InputReplay::BeginFrame() {
    // A frame count of 0 wraps to a huge index, which the next line turns away. Past the last
    // frame nothing more is sent, so the last overrides stay in force.
    std::size_t i = std::size_t(Time::frameCount() - 1);
    if (i >= m_recording.frames.size()) return;
    const RecordedFrame& f = m_recording.frames[i];
    // Set each frame, before the input update: an input system made after this replay starts from its own
    // defaults, and a window would report its own size.
    auto [w, h] = screenAt(i);
    Input::SetScreenSize(w, h);
    Input::SetDeviceInputEnabled(false);
    // Controls not listed keep the override from an earlier frame, so skipping a frame would leave
    // wrong values behind. Pointer events are queued once and do not carry over.
    for (const auto& [name, value] : f.controls)
        Input::SetAxisOverride(name, value);
    for (const PointerEvent& p : f.pointers)
        Input::InjectPointer(p);
}

} // namespace engine
