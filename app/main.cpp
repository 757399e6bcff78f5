// kestmoor: the game's executable. Loads the first scene (or --scene) and runs frames until --frames or until
// it is told to stop. By default it opens a window and paces frames by the clock; --headless runs fixed
// 1/60 s frames with no window, sound or GPU, and so does a script (--input) in a window, whose events are
// numbered by frame and must play the same run on every machine.
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/OptionPaths.h"
#include "app/Options.h"
#include "app/Trace.h"
#include "devtools/autoplay/Autoplay.h"
#include "devtools/autoplay/AutoplayTypes.h"
#include "engine/RegisterTypes.h"
#include "engine/ads/HouseAds.h"
#include "engine/audio/Audio.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshDebugView.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/LiveReload.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"
#include "engine/ui/UISystem.h"
#include "framework/RegisterTypes.h"
#include "game/GameSettings.h"
#include "game/GameTypes.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "game/PauseMenu.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// The assets folder: --assets, $KESTMOOR_ASSETS, next to the executable, one folder up, or the source tree.
std::string FindAssets(const kestmoor::Options& o, const char* argv0) {
    namespace fs = std::filesystem;
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("KESTMOOR_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (fs::path dir : {exe.parent_path(), exe.parent_path().parent_path()})
        if (fs::is_regular_file(dir / "assets" / "build.json")) return (dir / "assets").string();
    return KESTMOOR_ASSETS_DIR;
}

// The time of a headless or scripted frame, and of the first frame in a window (the clock has nothing to
// measure yet).
constexpr float k_fixedFrameTime = 1.0f / 60.0f;

// Whether the run ends after this frame: the game asked to quit, or the window was closed where nothing
// asks first (in a level the pause menu asks "Quit the game?" and the run goes on).
bool QuitNow() {
    if (engine::Application::quitAsked()) return true;
    if (!engine::Input::quitRequested()) return false;
    engine::Input::ClearQuitRequest();
    PauseMenu* menu = PauseMenu::instance.get();
    return !(menu && menu->AskToQuit());
}

// Frames until --frames, the game's Quit, a closed window (asked first in a level) or a signal; the last of
// --frames is saved when
// --screenshot asks. Each frame's time is the clock's (shown at the pace of Application::targetFrameRate
// when it is set), a replay's recorded one, or with a script the fixed 1/60 s, however long the frame took.
int RunWindow(engine::Host& host, engine::Window& window, const kestmoor::Options& options,
              const engine::InputReplay* replay, bool fixedFrameTime, long long frames) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    float dt = k_fixedFrameTime;
    bool fullscreen = window.isFullscreen();
    for (long long frame = 0; !g_stop && (frames < 0 || frame < frames); ++frame) {
        // The settings' fullscreen: borderless at the desktop's size; the drawable size below follows.
        if (engine::Application::fullscreen() != fullscreen) {
            fullscreen = engine::Application::fullscreen();
            if (!window.SetFullscreen(fullscreen)) std::fprintf(stderr, "kestmoor: fullscreen refused\n");
        }
        // The layout of canvases and the placing of fingers in this frame follow the window's size (and
        // density, and the edges the platform keeps) now.
        engine::Screen::SetSize(window.drawableWidth(), window.drawableHeight());
        engine::Screen::SetDensity(window.density());
        engine::Screen::SetSafeInsets(window.safeInsets());
        // A replay runs every frame with its recorded time step, whatever the clock says now.
        if (replay)
            dt = replay->frameTime(std::size_t(frame));
        else
            engine::Input::SetScreenSize(engine::Screen::width(), engine::Screen::height());
        host.Frame(dt);
        if (engine::Input::KeyDown(engine::Key::F3))
            engine::FrameStats::setOverlayVisible(!engine::FrameStats::overlayVisible());
        if (engine::Input::KeyDown(engine::Key::F4)) engine::NavMeshDebugView::Toggle(host.world());
        bool last = frame + 1 == frames;
        if (last && !options.screenshot.empty()) {
            std::string error;
            if (!window.SaveScreenshot(options.screenshot, &error)) {
                std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
                return 1;
            }
        }
        window.Present();
        if (QuitNow()) break;

        if (int fps = engine::Application::targetFrameRate(); fps > 0) {
            auto due = previous +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
        Clock::time_point now = Clock::now();
        float took = std::chrono::duration<float>(now - previous).count();
        previous = now;
        engine::FrameStats::RecordFrameTime(took);
        dt = fixedFrameTime ? k_fixedFrameTime : took;
    }
    return 0;
}

// What a recording was started from besides its seed: the stored level number (in a throwaway data folder
// unless --data-dir names one, so a designer's progress stays as it is), the builder's last pick and, for an
// autoplayer's pair, the track it laid out (into 'track', for the level's builder).
// The settings folder a replay makes for its recorded level number when no --data-dir is given; removed
// when the run ends.
struct ThrowawayFolder {
    std::string path;
    ~ThrowawayFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

bool ApplyRecordedState(const engine::RecordingHeader& header, const kestmoor::Options& options,
                        ThrowawayFolder& throwaway, std::vector<int>& track, std::string& error) {
    for (const auto& [name, value] : header.state) {
        if (value < INT_MIN || value > INT_MAX) {
            error = "the recorded state '" + name + "' is out of range";
            return false;
        }
        if (name == "lastRandomNumber") {
            LevelManger::lastRandomNumber = int(value);
        } else if (name.starts_with(kestmoor::k_trackKey)) {
            // One slot of a track laid out as given (an autoplayer's pair): "track.0" is slot 0.
            std::string index = name.substr(std::strlen(kestmoor::k_trackKey));
            char* end = nullptr;
            unsigned long slot = std::strtoul(index.c_str(), &end, 10);
            if (index.empty() || *end != '\0' || slot >= unsigned(LevelManger::k_maxSlots)) {
                error = "the recorded state '" + name + "' names no slot of a track";
                return false;
            }
            if (track.size() <= slot) track.resize(slot + 1, -1);
            track[slot] = int(value);
        } else if (name == k_levelNoKey) {
            if (options.dataDir.empty()) {
                std::string pattern =
                    (std::filesystem::temp_directory_path() / "kestmoor-replay-XXXXXX").string();
                if (!mkdtemp(pattern.data())) {
                    error = "no throwaway data folder can be made";
                    return false;
                }
                throwaway.path = pattern;
                engine::PlayerPrefs::SetDataDirectory(pattern);
            }
            engine::PlayerPrefs::SetInt(k_levelNoKey, int(value));
        } else {
            error = "the recorded state names '" + name + "', which this game does not know";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kestmoor::Options options;
    std::string error;
    if (!kestmoor::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kestmoor::UsageText(), stdout);
        return 0;
    }
    // Every authored type the scene files may name, before anything is read: the engine's, the framework's
    // and the game's; and the autoplayer's plans.
    engine::RegisterTypes();
    ORVANTE::Kestmoor::RegisterTypes();
    RegisterGameTypes();
    RegisterAutoplayTypes();
    engine::Assets::SetRoot(FindAssets(options, argv[0]));
    if (!kestmoor::CheckOptionPaths(options, engine::Assets::root(), error)) {
        std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
        return 2;
    }
    if (options.autoplay || options.autoplayPairs) {
        if (!options.dataDir.empty() && !kestmoor::CheckDataFolder(options.dataDir, error)) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            return 2;
        }
        // Its runs each start afresh, with no sound and no window, in their own data folder.
        if (!engine::Input::LoadBindings(engine::Assets::root() + "/input.json", &error))
            std::fprintf(stderr, "kestmoor: %s (the built-in bindings stay in force)\n", error.c_str());
        std::string audioError;
        engine::Audio::Initialise(true, true, &audioError);
        int status = kestmoor::RunAutoplay({.scene = options.scene,
                                            .dataDir = options.dataDir,
                                            .record = options.record,
                                            .seed = options.seed,
                                            .range = options.autoplay,
                                            .pairs = options.autoplayPairs,
                                            .seeds = options.seeds},
                                           KESTMOOR_BUILD_ID);
        engine::Audio::Shutdown();
        return status;
    }
    if (!options.dataDir.empty()) engine::PlayerPrefs::SetDataDirectory(options.dataDir);
    std::uint64_t seed = options.seed
                             ? *options.seed
                             : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);

    // The window comes first: its context must exist before the renderer, and SDL's video before the input
    // system, which pumps the window's events.
    std::unique_ptr<engine::Window> window;
    if (!options.headless && !options.frames && !engine::Window::HasDisplay()) {
        // The window would open offscreen, where nobody sees it, and run until killed. Counted frames (a
        // screenshot, a check) still draw offscreen.
        std::fprintf(stderr, "kestmoor: no display found; use --headless, or run under xvfb-run\n");
        return 1;
    }
    if (!options.headless) {
        engine::WindowOptions w;
        w.fullscreen = options.fullscreen || StoredFullscreen();
        w.vsync = options.vsync;
        if (options.size) std::tie(w.width, w.height) = *options.size;
        w.api = options.gles ? engine::GraphicsApi::GLES30 : engine::GraphicsApi::OpenGL33;
        window = engine::Window::Open(w, &error);
        if (!window) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "kestmoor: %s, %s\n", window->rendererName().c_str(),
                     window->versionString().c_str());
        // The first scene is laid out for the window it opens in.
        engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
        engine::Screen::SetDensity(window->density());
        engine::Screen::SetSafeInsets(window->safeInsets());
    } else if (options.size) {
        // No window to measure: the screens are laid out for the size asked (1280x720 else).
        engine::Screen::SetSize(options.size->first, options.size->second);
        engine::Input::SetScreenSize(options.size->first, options.size->second);
    }
    std::string audioError;
    engine::Audio::Initialise(options.mute, options.headless, &audioError);
    if (!audioError.empty()) std::fprintf(stderr, "kestmoor: no sound: %s\n", audioError.c_str());
    // The stored settings: volume, overlay, fullscreen (--fullscreen wins for this run).
    ApplySettings();
    if (options.fullscreen) engine::Application::setFullscreen(true);

    ThrowawayFolder throwaway; // outlives the host: nothing of the run writes settings after it is gone
    engine::Host host;
    if (!engine::Input::LoadBindings(engine::Assets::root() + "/input.json", &error))
        std::fprintf(stderr, "kestmoor: %s (the built-in bindings stay in force)\n", error.c_str());

    // A replay or a script comes before the input system, so that each frame's input update sees what they
    // feed in that same frame; the recorder comes after it, to see what the update made of every source.
    std::unique_ptr<engine::InputReplay> replay;
    std::unique_ptr<engine::ScriptedInput> script;
    std::vector<int> recordedTrack;
    if (!options.replay.empty()) {
        engine::Recording recording;
        if (!engine::Recording::Load(options.replay, recording, &error)) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            return 2;
        }
        if (recording.header.build != KESTMOOR_BUILD_ID) {
            std::fprintf(stderr, "kestmoor: %s: recorded by another build of the game (%s; this is %s)\n",
                         options.replay.c_str(), recording.header.build.c_str(), KESTMOOR_BUILD_ID);
            return 2;
        }
        if (options.seed && *options.seed != recording.header.seed) {
            std::fprintf(stderr, "kestmoor: %s: recorded with seed %llu, not %llu\n", options.replay.c_str(),
                         (unsigned long long)recording.header.seed, (unsigned long long)*options.seed);
            return 2;
        }
        seed = recording.header.seed;
        engine::Random::InitState(seed);
        if (!ApplyRecordedState(recording.header, options, throwaway, recordedTrack, error)) {
            std::fprintf(stderr, "kestmoor: %s: %s\n", options.replay.c_str(), error.c_str());
            return 2;
        }
        replay = std::make_unique<engine::InputReplay>(host, std::move(recording));
    } else if (!options.input.empty()) {
        engine::InputScript s;
        if (!engine::InputScript::Load(options.input, s, &error)) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            return 2;
        }
        script = std::make_unique<engine::ScriptedInput>(host, std::move(s));
    }
    engine::InputSystem input(host);
    std::unique_ptr<engine::InputRecorder> recorder;
    engine::UISystem ui(host);
    // The house ads, in a window and headless alike (headless they only draw nothing): their overlays read
    // the same named input, so a scripted or replayed run meets them in the same frames everywhere.
    std::unique_ptr<engine::HouseAds> houseAds = engine::HouseAds::Load("data/HouseAds.json", &error);
    if (!houseAds) {
        std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<engine::Renderer> renderer;
    if (window) renderer = std::make_unique<engine::Renderer>(host, *window);

    std::string sceneName = replay ? replay->header().scene : options.scene;
    bool loaded = sceneName.empty() ? engine::SceneManager::LoadSceneNow(0, &error)
                                    : engine::SceneManager::LoadSceneNow(sceneName, &error);
    if (!loaded) {
        if (replay)
            std::fprintf(stderr, "kestmoor: %s: its scene cannot be loaded: %s\n", options.replay.c_str(),
                         error.c_str());
        else
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
        return 2;
    }
    // The pause menu of every level, made once for the run: it outlives scene loads.
    PauseMenu::CreateForRun(host.world());
    if (replay && !options.scene.empty()) {
        // The recording names its scene; a --scene beside it must be the same one.
        std::string asked;
        engine::Scene recorded = engine::SceneManager::GetActiveScene();
        if (!engine::SceneManager::LoadSceneNow(options.scene, &asked) ||
            engine::SceneManager::GetActiveScene().path != recorded.path) {
            std::fprintf(stderr, "kestmoor: %s: a recording of scene '%s', not '%s'\n",
                         options.replay.c_str(), recorded.path.c_str(), options.scene.c_str());
            return 2;
        }
    }
    if (LevelManger* builder = host.world().FindObjectOfType<LevelManger>())
        builder->forcedTrack = recordedTrack; // laid out by its Start, in the first frame
    if (!options.record.empty()) {
        recorder = std::make_unique<engine::InputRecorder>(
            host, engine::RecordingHeader{KESTMOOR_BUILD_ID, engine::SceneManager::GetActiveScene().path,
                                          seed, engine::Screen::width(), engine::Screen::height()});
        if (!recorder->Open(options.record, &error)) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            return 2;
        }
    }
    // Before the trace, so that a reload at the end of a frame is in that frame's line.
    std::unique_ptr<engine::LiveReload> watcher;
    if (options.watch) {
        watcher = std::make_unique<engine::LiveReload>(host);
        watcher->WaitAt({options.watchWait.begin(), options.watchWait.end()});
    }
    std::unique_ptr<kestmoor::FrameTrace> trace;
    if (!options.trace.empty()) {
        trace = std::make_unique<kestmoor::FrameTrace>(host, seed);
        if (!trace->Open(options.trace, &error)) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "kestmoor: seed %llu\n", (unsigned long long)seed);
        trace->Watch();
    }

    // How many frames: --frames, or all of a replay (the shorter of the two), or until told to stop.
    long long frames = options.frames ? *options.frames : -1;
    if (replay)
        frames = frames < 0 ? (long long)replay->frameCount()
                            : std::min<long long>(frames, (long long)replay->frameCount());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    int status = 0;
    if (options.headless) {
        for (long long frame = 0; !g_stop && (frames < 0 || frame < frames); ++frame) {
            if (replay) {
                auto [w, h] = replay->screenAt(std::size_t(frame));
                engine::Screen::SetSize(w, h);
            }
            host.Frame(replay ? replay->frameTime(std::size_t(frame)) : k_fixedFrameTime);
            if (QuitNow()) break;
        }
    } else {
        status = RunWindow(host, *window, options, replay.get(), script != nullptr, frames);
    }
    trace.reset();
    watcher.reset();
    recorder.reset();
    renderer.reset();
    engine::Audio::Shutdown();
    return status;
}
