/*
 * Checks input that doesn't come from a device: JSON scripts of timed events, and recordings
 * written to a file and replayed. A script or replay is built on the host before the InputSystem,
 * so what it feeds in is picked up in the same frame, and the tests then read it back through the
 * static Input calls. The recorder is built last, watches the frames go by and has to be gone
 * before its file is loaded. Two tables of bad texts check that a refusal names the file and the
 * place in it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"

namespace engine {
namespace {

TEST(InputScriptTest, BadScriptsAreRefusedWithFileAndPlace) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected; // part of the message, after "script.json: "
    };
    // Numbers fail at two stages. 1e39 fits a double but not a float, whose largest value is about
    // 3.4e38, so it is refused with the path of its field. 1e309 doesn't even fit a double, so the
    // JSON reader stops first and the message has no field path.
    const Case cases[] = {
        {.name = "not JSON", .text = "{\"events\": [", .expected = "not valid JSON"},
        {.name = "wrong top level", .text = "[1, 2]", .expected = "expected {\"events\": [...]}"},
        {.name = "unknown top-level field",
         .text = "{\"events\": [], \"speed\": 2}",
         .expected = "$.speed: unknown field 'speed'"},
        {.name = "events not a list", .text = "{\"events\": 3}", .expected = "$.events: expected an array"},
        {.name = "unknown kind of event",
         .text = "{\"events\": [{\"frame\": 1, \"key\": \"A\"}]}",
         .expected = "$.events[0]: an event has exactly one"},
        {.name = "two kinds in one event",
         .text = "{\"events\": [{\"frame\": 1, \"axis\": \"X\", \"button\": \"A\", \"value\": 1}]}",
         .expected = "$.events[0]: an event has exactly one"},
        {.name = "unknown field",
         .text = "{\"events\": [{\"frame\": 1, \"button\": \"A\", \"down\": true, \"hard\": 1}]}",
         .expected = "$.events[0].hard: unknown field 'hard'"},
        {.name = "frame out of order",
         .text =
             "{\"events\": [{\"frame\": 10, \"button\": \"A\", \"down\": true}, {\"frame\": 3, \"button\": "
             "\"A\", \"down\": false}]}",
         .expected = "$.events[1].frame: a frame out of order: frame 3 comes after frame 10"},
        {.name = "negative frame",
         .text = "{\"events\": [{\"frame\": -1, \"button\": \"A\", \"down\": true}]}",
         .expected = "$.events[0].frame"},
        {.name = "missing frame",
         .text = "{\"events\": [{\"button\": \"A\", \"down\": true}]}",
         .expected = "$.events[0].frame"},
        {.name = "button without down",
         .text = "{\"events\": [{\"frame\": 0, \"button\": \"A\"}]}",
         .expected = "$.events[0].down"},
        {.name = "axis value not a number",
         .text = "{\"events\": [{\"frame\": 0, \"axis\": \"X\", \"value\": \"full\"}]}",
         .expected = "$.events[0].value: expected a number"},
        {.name = "bad pointer phase",
         .text = "{\"events\": [{\"frame\": 0, \"pointer\": 0, \"phase\": \"tap\", \"x\": 1, \"y\": 2}]}",
         .expected = "$.events[0].phase"},
        {.name = "pointer without a position",
         .text = "{\"events\": [{\"frame\": 0, \"pointer\": 0, \"phase\": \"down\", \"x\": 1}]}",
         .expected = "$.events[0].y: missing 'y'"},
        {.name = "empty control name",
         .text = "{\"events\": [{\"frame\": 0, \"button\": \"\", \"down\": true}]}",
         .expected = "$.events[0].button"},
        {.name = "misspelt axis",
         .text = R"({"events": [{"frame": 0, "axis": "LeftThumbVertcal", "value": 1}]})",
         .expected = "$.events[0].axis: no control named 'LeftThumbVertcal' (the controls are A, B, Back, "
                     "DPadHorizontal,"},
        {.name = "a button the bindings do not define",
         .text = R"({"events": [{"frame": 3, "button": "Jump", "down": true}]})",
         .expected = "$.events[0].button: no control named 'Jump'"},
        {.name = "axis value beyond the float range",
         .text = R"({"events": [{"frame": 0, "axis": "A", "value": 1e39}]})",
         .expected = "$.events[0].value: "},
        {.name = "pointer position beyond the float range",
         .text = R"({"events": [{"frame": 0, "pointer": 0, "phase": "down", "x": -1e39, "y": 2}]})",
         .expected = "$.events[0].x: "},
        {.name = "number beyond the double range",
         .text = R"({"events": [{"frame": 0, "axis": "A", "value": 1e309}]})",
         .expected = "not valid JSON"},
        {.name = "frame beyond any integer",
         .text = R"({"events": [{"frame": 1e30, "button": "A", "down": true}]})",
         .expected = "$.events[0].frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript script;
        // One blank event marks the target, so that a parser which cleared it or added to it
        // before failing would change the count.
        script.events.push_back({});
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "script.json", script, &error));
        EXPECT_NE(error.find("script.json: "), std::string::npos) << error;
        // File name and problem are looked for separately, so other text may stand between them.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(script.events.size(), 1u); // a refused script leaves the target as it was
    }
}

// A host with scripted input in front of the input system, as the executable sets them up.
class ScriptedInputTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the script and the input system that were built
    // on it.
    Host host;
    std::unique_ptr<ScriptedInput> script;
    std::unique_ptr<InputSystem> input;

    // Call once before the first Frame, since the script's frame 0 is the first frame the host
    // runs after this.
    void Play(const char* text) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(text, "script.json", s, &error)) << error;
        script = std::make_unique<ScriptedInput>(host, std::move(s));
        // Has to come after the script: input fed in is seen at the next input update, so with the
        // order turned round each event would arrive a frame late.
        input = std::make_unique<InputSystem>(host);
    }
    void Frame() { host.Frame(1.0f / 60.0f); }
};

TEST_F(ScriptedInputTest, EventsLandInTheirFrameWithExactEdges) {
    // Frames 1 and 3 have no events, which shows that an axis and a held button keep their state
    // while a press edge lasts one frame.
    Play(R"({"events": [
        {"frame": 0, "axis": "LeftThumbVertical", "value": 0.75},
        {"frame": 2, "button": "A", "down": true},
        {"frame": 4, "button": "A", "down": false},
        {"frame": 4, "pointer": 0, "phase": "down", "x": 100, "y": 50}]})");
    Frame(); // frame 0
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), 0.75f);
    EXPECT_FALSE(Input::GetButton("A"));
    Frame(); // frame 1: the axis stays until changed
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftThumbVertical"), 0.75f);
    Frame(); // frame 2
    // The press at frame 2 gives its down edge here only; the button stays held through frame 3
    // and gives its up edge in frame 4.
    EXPECT_TRUE(Input::GetButtonDown("A"));
    EXPECT_TRUE(Input::GetButton("A"));
    Frame(); // frame 3
    EXPECT_FALSE(Input::GetButtonDown("A"));
    EXPECT_TRUE(Input::GetButton("A"));
    EXPECT_TRUE(Input::pointerEvents().empty());
    Frame(); // frame 4
    EXPECT_TRUE(Input::GetButtonUp("A"));
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, 0);
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerEvent::Phase::Down);
    EXPECT_FLOAT_EQ(Input::pointerEvents()[0].position.x, 100.0f);
    // True as soon as the frame of the last event has run.
    EXPECT_TRUE(script->finished());
    // One frame past the script: pointer events aren't state like an axis, so they don't carry
    // over.
    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST(InputRecordingTest, AReplayFeedsBackWhatTheRecordingSaw) {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("kestmoor-recording-test-" + std::to_string(::getpid()) + ".jsonl");
    std::vector<std::vector<float>> seen; // per frame: A held, LeftThumbVertical, pointer count
    {
        // The block ends the recorder, and with it the writing, before the file is loaded below.
        // It also takes the first host away, so the replay starts on a new one.
        Host host;
        InputScript s;
        ASSERT_TRUE(InputScript::Parse(R"({"events": [
            {"frame": 1, "axis": "LeftThumbVertical", "value": -0.5},
            {"frame": 2, "button": "A", "down": true},
            {"frame": 3, "pointer": 0, "phase": "down", "x": 10, "y": 20},
            {"frame": 3, "pointer": 0, "phase": "drag", "x": 12, "y": 24},
            {"frame": 5, "button": "A", "down": false}]})",
                                       "script.json", s, nullptr));
        ScriptedInput script(host, std::move(s));
        InputSystem input(host);
        Input::SetScreenSize(800, 600);
        // Build name, scene, seed and the screen's width and height. The checks after loading look
        // for the same values, with the screen size seen through Input at the end.
        InputRecorder recorder(host, {"test-build", "scenes/x.json", 7, 800, 600});
        std::string error;
        ASSERT_TRUE(recorder.Open(file.string(), &error)) << error;
        // Uneven on purpose: a replay that used a fixed step instead of the recorded times would
        // not match. Seven frames cover the events in frames 1 to 5 and one quiet frame after
        // them.
        const float dts[] = {0.016f, 0.020f, 0.033f, 0.010f, 0.016f, 0.050f, 0.016f};
        for (float dt : dts) {
            host.Frame(dt);
            // Four numbers a frame: A held, A's down edge, the axis and how many pointer events
            // there were. As floats they can be compared in one go.
            seen.push_back({float(Input::GetButton("A")), float(Input::GetButtonDown("A")),
                            Input::GetAxis("LeftThumbVertical"), float(Input::pointerEvents().size())});
        }
    }
    Recording rec;
    std::string error;
    ASSERT_TRUE(Recording::Load(file.string(), rec, &error)) << error;
    EXPECT_EQ(rec.header.build, "test-build");
    EXPECT_EQ(rec.header.scene, "scenes/x.json");
    EXPECT_EQ(rec.header.seed, 7u);
    // One recorded frame for each frame run, including those in which no input changed.
    ASSERT_EQ(rec.frames.size(), seen.size());
    EXPECT_FLOAT_EQ(rec.frames[2].dt, 0.033f);

    Host host;
    Input::SetScreenSize(1280, 720); // the replay must bring back the recorded screen
    // Built before the input system for the same reason as a script.
    InputReplay replay(host, rec);
    InputSystem input(host);
    Input::SetAxisOverride("A", 0.0f); // nothing but the recording may drive the controls
    for (std::size_t i = 0; i < replay.frameCount(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // The caller has to pass the recorded time on to the host.
        host.Frame(replay.frameTime(i));
        std::vector<float> now{float(Input::GetButton("A")), float(Input::GetButtonDown("A")),
                               Input::GetAxis("LeftThumbVertical"), float(Input::pointerEvents().size())};
        // Exact comparison works here, since the values are whole numbers or -0.5, which a float
        // holds without rounding.
        EXPECT_EQ(now, seen[i]);
    }
    EXPECT_EQ(Input::screenWidth(), 800);
    std::filesystem::remove(file);
}

TEST(InputRecordingTest, BadRecordingsAreRefused) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const char* header = R"({"kestmoor": "recording", "version": 1, "build": "b", "scene": "s", "seed": 1})";
    // A ":2:" in the expected text is the line of the file, the first line after the header. The
    // texts DIR and MISSING aren't written out: they ask for a folder, or for nothing at all, at
    // the path.
    const Case cases[] = {
        {.name = "empty", .text = "", .expected = "no header"},
        {.name = "not a recording", .text = "{\"frames\": []}\n", .expected = "not a Kestmoor recording"},
        {.name = "not JSON", .text = "{\"kestmoor\": \n", .expected = "not valid JSON"},
        {.name = "frame out of order",
         .text = "H\n{\"frame\": 1, \"dt\": 0.016}\n",
         .expected = "a frame out of order"},
        {.name = "unknown field",
         .text = "H\n{\"frame\": 0, \"dt\": 0.016, \"mouse\": 1}\n",
         .expected = "unknown field 'mouse'"},
        {.name = "bad pointer",
         .text = "H\n{\"frame\": 0, \"dt\": 0.016, \"pointers\": [{\"pointer\": 0}]}\n",
         .expected = "a pointer event"},
        {.name = "negative dt", .text = "H\n{\"frame\": 0, \"dt\": -1}\n", .expected = "\"dt\""},
        {.name = "misspelt control",
         .text = "H\n{\"frame\": 0, \"dt\": 0.016, \"controls\": {\"Jump\": 1}}\n",
         .expected = ":2: $.controls.Jump: no control named 'Jump' (the controls are A, B, Back,"},
        {.name = "control value beyond the float range",
         .text = "H\n{\"frame\": 0, \"dt\": 0.016, \"controls\": {\"A\": 1e39}}\n",
         .expected = ":2: $.controls.A: "},
        {.name = "dt beyond the float range",
         .text = "H\n{\"frame\": 0, \"dt\": 1e39}\n",
         .expected = "\"dt\""},
        {.name = "pointer beyond the float range",
         .text = "H\n{\"frame\": 0, \"dt\": 0.016, \"pointers\": [{\"pointer\": 0, \"phase\": \"down\", "
                 "\"x\": 1e39, "
                 "\"y\": 0}]}\n",
         .expected = "a pointer event"},
        {.name = "a number beyond the double range",
         .text = "H\n{\"frame\": 0, \"dt\": 1e309}\n",
         .expected = ":2: not valid JSON"},
        {.name = "a folder", .text = "DIR", .expected = "is a folder, not a file"},
        {.name = "missing", .text = "MISSING", .expected = "no such file"},
    };
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("kestmoor-bad-recording-" + std::to_string(::getpid()) + ".jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // Clears what the last row left, whether file or folder. The MISSING row depends on it,
        // since it writes nothing and needs the path to be free.
        std::filesystem::remove_all(file);
        if (text == "DIR") {
            std::filesystem::create_directory(file);
        } else if (text != "MISSING") {
            // Only an H at the very start is swapped for the header, so one further along in a
            // text is left alone.
            if (auto p = text.find('H'); p == 0) text.replace(0, 1, header);
            std::ofstream(file) << text;
        }
        Recording r;
        std::string error;
        EXPECT_FALSE(Recording::Load(file.string(), r, &error));
        // The message must carry the full path, for a missing file and a folder too.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::filesystem::remove_all(file);
}

} // namespace
} // namespace engine
