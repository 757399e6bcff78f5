/*
 * Feeds JSON input scripts and line-by-line recordings to the engine and checks what game code
 * then reads from Input. A script is parsed, handed to a ScriptedInput and played through an
 * InputSystem on the same host, one host frame at a time. The recording test adds an InputRecorder
 * to that chain, then plays the file back through an InputReplay on a second host and compares
 * each frame. In both chains the source of events is built before the InputSystem. The remaining
 * tests give malformed text to the two loaders and expect a message with the file and the reason.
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
    // Each message starts at the JSON path of the offending value, so "$.events[1].frame" is the
    // second event's frame. The numeric limits are tried separately: 1e39 fits a double but not a
    // float (about 3.4e38), so it is refused at its field, while 1e309 doesn't fit a double (about
    // 1.8e308) and fails as JSON. 1e30 is a fine double but larger than any 64-bit integer, so it
    // can't be a frame.
    const Case cases[] = {
        {"not JSON", "{\"events\": [", "not valid JSON"},
        {"wrong top level", "[1, 2]", "expected {\"events\": [...]}"},
        {"unknown top-level field", "{\"events\": [], \"speed\": 2}", "$.speed: unknown field 'speed'"},
        {"events not a list", "{\"events\": 3}", "$.events: expected an array"},
        {"unknown kind of event", "{\"events\": [{\"frame\": 1, \"key\": \"A\"}]}",
         "$.events[0]: an event has exactly one"},
        {"two kinds in one event",
         "{\"events\": [{\"frame\": 1, \"axis\": \"X\", \"button\": \"A\", \"value\": 1}]}",
         "$.events[0]: an event has exactly one"},
        {"unknown field", "{\"events\": [{\"frame\": 1, \"button\": \"A\", \"down\": true, \"hard\": 1}]}",
         "$.events[0].hard: unknown field 'hard'"},
        {"frame out of order",
         "{\"events\": [{\"frame\": 10, \"button\": \"A\", \"down\": true}, {\"frame\": 3, \"button\": "
         "\"A\", \"down\": false}]}",
         "$.events[1].frame: a frame out of order: frame 3 comes after frame 10"},
        {"negative frame", "{\"events\": [{\"frame\": -1, \"button\": \"A\", \"down\": true}]}",
         "$.events[0].frame"},
        {"missing frame", "{\"events\": [{\"button\": \"A\", \"down\": true}]}", "$.events[0].frame"},
        {"button without down", "{\"events\": [{\"frame\": 0, \"button\": \"A\"}]}", "$.events[0].down"},
        {"axis value not a number", "{\"events\": [{\"frame\": 0, \"axis\": \"X\", \"value\": \"full\"}]}",
         "$.events[0].value: expected a number"},
        {"bad pointer phase",
         "{\"events\": [{\"frame\": 0, \"pointer\": 0, \"phase\": \"tap\", \"x\": 1, \"y\": 2}]}",
         "$.events[0].phase"},
        {"pointer without a position",
         "{\"events\": [{\"frame\": 0, \"pointer\": 0, \"phase\": \"down\", \"x\": 1}]}",
         "$.events[0].y: missing 'y'"},
        {"empty control name", "{\"events\": [{\"frame\": 0, \"button\": \"\", \"down\": true}]}",
         "$.events[0].button"},
        {"misspelt axis", R"({"events": [{"frame": 0, "axis": "LeftThumbVertcal", "value": 1}]})",
         "$.events[0].axis: no control named 'LeftThumbVertcal' (the controls are A, B, Back, "
         "DPadHorizontal,"},
        {"a button the bindings do not define",
         R"({"events": [{"frame": 3, "button": "Jump", "down": true}]})",
         "$.events[0].button: no control named 'Jump'"},
        {"axis value beyond the float range", R"({"events": [{"frame": 0, "axis": "A", "value": 1e39}]})",
         "$.events[0].value: "},
        {"pointer position beyond the float range",
         R"({"events": [{"frame": 0, "pointer": 0, "phase": "down", "x": -1e39, "y": 2}]})",
         "$.events[0].x: "},
        {"number beyond the double range", R"({"events": [{"frame": 0, "axis": "A", "value": 1e309}]})",
         "not valid JSON"},
        {"frame beyond any integer", R"({"events": [{"frame": 1e30, "button": "A", "down": true}]})",
         "$.events[0].frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript script;
        // One event put in beforehand: without it, a target emptied by a failed parse would look
        // the same as one left alone.
        script.events.push_back({});
        std::string error;
        // The text is passed in directly; "script.json" is just the label that messages carry, and
        // no such file is needed.
        EXPECT_FALSE(InputScript::Parse(c.text, "script.json", script, &error));
        EXPECT_NE(error.find("script.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(script.events.size(), 1u); // a refused script leaves the target as it was
    }
}

// A host with scripted input in front of the input system, as the executable sets them up.
class ScriptedInputTest : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: script and input are both built on it and must
    // go before it does.
    Host host;
    std::unique_ptr<ScriptedInput> script;
    std::unique_ptr<InputSystem> input;

    // Returns void because ASSERT_TRUE needs that. The script is built before the input system,
    // which is what puts it in front. Call it once, before the first Frame, as script frames count
    // from the host's first one.
    void Play(const char* text) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(text, "script.json", s, &error)) << error;
        script = std::make_unique<ScriptedInput>(host, std::move(s));
        input = std::make_unique<InputSystem>(host);
    }
    void Frame() { host.Frame(1.0f / 60.0f); }
};

TEST_F(ScriptedInputTest, EventsLandInTheirFrameWithExactEdges) {
    // Events may share a frame, as the two in frame 4 do, but frames must not go backwards. Script
    // frames count from 0, so "frame": 2 takes effect in the third call of Frame.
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
    // GetButtonDown is true in the frame of the press only, GetButton until the release. With the
    // press in frame 2 and the release in frame 4, frame 3 has the button held and no edge.
    EXPECT_TRUE(Input::GetButtonDown("A"));
    EXPECT_TRUE(Input::GetButton("A"));
    Frame(); // frame 3
    EXPECT_FALSE(Input::GetButtonDown("A"));
    EXPECT_TRUE(Input::GetButton("A"));
    EXPECT_TRUE(Input::pointerEvents().empty());
    Frame(); // frame 4
    EXPECT_TRUE(Input::GetButtonUp("A"));
    // An assertion, since the lines below index the first event.
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, 0);
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerEvent::Phase::Down);
    EXPECT_FLOAT_EQ(Input::pointerEvents()[0].position.x, 100.0f);
    // True as soon as the last event has been played, without waiting for another frame.
    EXPECT_TRUE(script->finished());
    // Past the script's end. Pointer events belong to a single frame and must not be seen again,
    // unlike an axis value, which stays.
    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST(InputRecordingTest, AReplayFeedsBackWhatTheRecordingSaw) {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("kestmoor-recording-test-" + std::to_string(::getpid()) + ".jsonl");
    std::vector<std::vector<float>> seen; // per frame: A held, LeftThumbVertical, pointer count
    {
        // The block ends the recorder, the input system and the host before the file is read, so
        // the recording is complete and the replay starts without the first host.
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
        // Created after the script and the input system. The header carries the build, the scene,
        // the seed and the screen size, the last matching the 800 by 600 set above.
        InputRecorder recorder(host, {"test-build", "scenes/x.json", 7, 800, 600});
        std::string error;
        ASSERT_TRUE(recorder.Open(file.string(), &error)) << error;
        // Uneven on purpose of the check: a replay run at a fixed step would not match. Seven
        // frames, 0 to 6, leave one after the release in frame 5.
        const float dts[] = {0.016f, 0.020f, 0.033f, 0.010f, 0.016f, 0.050f, 0.016f};
        for (float dt : dts) {
            host.Frame(dt);
            // Four values a frame: A held, A just pressed, the axis and the number of pointer
            // events. Frame 2, for example, gives 1, 1, -0.5, 0, and frame 4 gives 1, 0, -0.5, 0,
            // since the press is over but the button is still down.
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
    // An assertion, because the loop below uses the replay's frame number as an index into seen.
    ASSERT_EQ(rec.frames.size(), seen.size());
    EXPECT_FLOAT_EQ(rec.frames[2].dt, 0.033f);

    Host host;
    Input::SetScreenSize(1280, 720); // the replay must bring back the recorded screen
    // Takes the place the script had, ahead of the input system, so the controls reach Input by
    // the same route as when they were recorded.
    InputReplay replay(host, rec);
    InputSystem input(host);
    // The recording has A held in frames 2 to 4. If this override still counted, A would read 0
    // there and the comparison would fail.
    Input::SetAxisOverride("A", 0.0f); // nothing but the recording may drive the controls
    for (std::size_t i = 0; i < replay.frameCount(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        host.Frame(replay.frameTime(i));
        std::vector<float> now{float(Input::GetButton("A")), float(Input::GetButtonDown("A")),
                               Input::GetAxis("LeftThumbVertical"), float(Input::pointerEvents().size())};
        // Exact comparison of floats, with no tolerance: values must come through the text file
        // unchanged.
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
    // DIR and MISSING are markers for the loop, not file contents. Frames are numbered from 0, so
    // a first frame of 1 is already out of order. The ":2:" in some messages is the line in the
    // file, counted from 1 with the header as the first.
    const Case cases[] = {
        {"empty", "", "no header"},
        {"not a recording", "{\"frames\": []}\n", "not a Kestmoor recording"},
        {"not JSON", "{\"kestmoor\": \n", "not valid JSON"},
        {"frame out of order", "H\n{\"frame\": 1, \"dt\": 0.016}\n", "a frame out of order"},
        {"unknown field", "H\n{\"frame\": 0, \"dt\": 0.016, \"mouse\": 1}\n", "unknown field 'mouse'"},
        {"bad pointer", "H\n{\"frame\": 0, \"dt\": 0.016, \"pointers\": [{\"pointer\": 0}]}\n",
         "a pointer event"},
        {"negative dt", "H\n{\"frame\": 0, \"dt\": -1}\n", "\"dt\""},
        {"misspelt control", "H\n{\"frame\": 0, \"dt\": 0.016, \"controls\": {\"Jump\": 1}}\n",
         ":2: $.controls.Jump: no control named 'Jump' (the controls are A, B, Back,"},
        {"control value beyond the float range",
         "H\n{\"frame\": 0, \"dt\": 0.016, \"controls\": {\"A\": 1e39}}\n", ":2: $.controls.A: "},
        {"dt beyond the float range", "H\n{\"frame\": 0, \"dt\": 1e39}\n", "\"dt\""},
        {"pointer beyond the float range",
         "H\n{\"frame\": 0, \"dt\": 0.016, \"pointers\": [{\"pointer\": 0, \"phase\": \"down\", \"x\": 1e39, "
         "\"y\": 0}]}\n",
         "a pointer event"},
        {"a number beyond the double range", "H\n{\"frame\": 0, \"dt\": 1e309}\n", ":2: not valid JSON"},
        {"a folder", "DIR", "is a folder, not a file"},
        {"missing", "MISSING", "no such file"},
    };
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("kestmoor-bad-recording-" + std::to_string(::getpid()) + ".jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // Clears what the last case left, file or folder. It is also what makes the MISSING case
        // true.
        std::filesystem::remove_all(file);
        if (text == "DIR") {
            std::filesystem::create_directory(file);
        } else if (text != "MISSING") {
            // Only an H in first place is replaced; texts without one go in as they are, to test
            // the header itself. The empty text still makes a file, with nothing in it, which is a
            // different error from no file at all.
            if (auto p = text.find('H'); p == 0) text.replace(0, 1, header);
            std::ofstream(file) << text;
        }
        Recording r;
        std::string error;
        EXPECT_FALSE(Recording::Load(file.string(), r, &error));
        // The message must give the full path that was passed to Load, together with the reason.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::filesystem::remove_all(file);
}

} // namespace
} // namespace engine
