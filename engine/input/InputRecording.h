#pragma once
// Recording and replay of a run. A recording keeps everything that can change what happens: the build and
// scene it was made with, the random seed, the screen size, and for every frame its time step, every named
// control whose value changed and every pointer event, whichever device (or script) they came from. Played
// back (headless or in a window) it gives the same run, frame for frame.
//
// The file is JSON lines, written and flushed frame by frame, so the recording of a run that crashed is still
// good up to its last frame:
//   {"kestmoor": "recording", "version": 1, "build": "...", "scene": "scenes/testlevel.json", "seed": 42,
//    "screen": [1280, 720]}
//   {"frame": 0, "dt": 0.016666668, "controls": {"LeftThumbVertical": 1}, "pointers": [], "screen": [w, h]}
// ("controls" lists only what changed since the frame before; "screen" appears only when the size changed.)
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/Subsystem.h"

namespace engine {

struct RecordingHeader {
    std::string build; // the build of the game that made it; a replay needs the same one
    std::string scene; // the scene the run started in (an assets path or a file path)
    std::uint64_t seed = 0;
    int screenWidth = 1280;
    int screenHeight = 720;
    // What the game was started from besides the seed (a stored level number, a builder's last pick): named
    // whole numbers the game puts back before a replay. Written only when there are some.
    std::vector<std::pair<std::string, long long>> state;
};

struct RecordedFrame {
    float dt = 0.0f;
    std::vector<std::pair<std::string, float>> controls; // changed since the frame before
    std::vector<PointerEvent> pointers;
    std::optional<std::pair<int, int>> screen;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;

    // Reads a recording; false with a message naming the file, the line and the problem. Which build and
    // scene it belongs to is the caller's check (the header says). Control names must be ones the bindings
    // in force define.
    static bool Load(const std::string& path, Recording& out, std::string* error);
};

// Writes a recording while the game runs. Make it after the InputSystem, so that it sees each frame's input
// once the update has merged every source.
class InputRecorder : public Subsystem {
public:
    InputRecorder(Host& host, RecordingHeader header);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Opens the file and writes the header; false with a message.
    bool Open(const std::string& path, std::string* error);
    void BeginFrame() override;

private:
    Host& m_host;
    RecordingHeader m_header;
    std::FILE* m_file = nullptr;
    std::vector<float> m_last; // values last written, by control index
    std::pair<int, int> m_screen{0, 0};
    std::string m_line;
};

// Feeds a recording back instead of the devices. Make it before the InputSystem, so that each frame's
// values reach that frame's input update. The app runs each frame with frameTime(i).
class InputReplay : public Subsystem {
public:
    InputReplay(Host& host, Recording recording);
    ~InputReplay() override;
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;

    void BeginFrame() override;
    std::size_t frameCount() const { return m_recording.frames.size(); }
    float frameTime(std::size_t frame) const { return m_recording.frames[frame].dt; }
    const RecordingHeader& header() const { return m_recording.header; }
    // The screen size in force at a frame (the header's, then any change recorded up to it).
    std::pair<int, int> screenAt(std::size_t frame) const;

private:
    Host& m_host;
    Recording m_recording;
};

} // namespace engine
