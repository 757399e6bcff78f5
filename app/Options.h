#pragma once
// Command-line options of the kestmoor executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestmoor {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scene;                 // build-list name or file; empty: build index 0
    std::optional<long long> frames;   // stop after this many frames
    std::optional<std::uint64_t> seed; // random seed; default from the clock
    std::string dataDir;               // settings folder; empty: the user's data folder
    std::string assetsDir;             // assets folder; empty: found next to the executable
    // The screen's size in pixels: the window's (a phone's shape can be tried on a desktop), or what a
    // headless run lays its canvases and cameras out for. Unset: 1280x720.
    std::optional<std::pair<int, int>> size;
    // Window mode only.
    bool fullscreen = false; // the desktop's size instead of a 1280x720 window
    bool vsync = false;      // wait for the display between frames
    bool gles = false;       // an OpenGL ES 3.0 context, as on phones
    bool mute = false;       // no sound device; what plays is only recorded
    std::string screenshot;  // with --frames: save the last frame here as PNG
    // Scripted input, recording, replay and tracing.
    std::string input;  // a script of named-input and pointer events
    std::string record; // write what the game read, frame by frame
    std::string replay; // play a recording back instead of the devices
    std::string trace;  // one JSON line per frame
    // Live reload: scene, prefab and data asset files taken in as they change (engine/runtime/LiveReload.h);
    // headless, the run may wait at given frames for a change (scripted checks).
    bool watch = false;
    std::vector<long long> watchWait;
    // Autoplay: the shown street levels from..to (stored number + 1), each played by the autoplayer with
    // 'seeds' seeds a level (see the usage text); or every ordered pair of the table's rows.
    std::optional<std::pair<int, int>> autoplay;
    bool autoplayPairs = false;
    int seeds = 1;
};

// Parses argv; false with a message for an unknown option or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();

} // namespace kestmoor
