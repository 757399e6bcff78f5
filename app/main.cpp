// kestmoor: the game's executable. Loads the first scene (or --scene) and runs frames until --frames or until
// it is told to stop. By default it opens a window and paces frames by the clock; --headless runs fixed
// 1/60 s frames with no window, sound or GPU, and so does a script (--input) in a window, whose events are
// numbered by frame and must play the same run on every machine.
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/OptionPaths.h"
#include "app/Options.h"
#include "app/Trace.h"
#include "app/WebQuery.h"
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

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/Browser.h"
#endif

namespace {

// Exit statuses: a bad option or a file that cannot be read or written, and a platform that cannot run the
// game as asked (no display, no window, no screenshot).
constexpr int k_badInput = 2;
constexpr int k_platformFailed = 1;

// The one way out on a failure: "kestmoor: " and the message on stderr, then the exit status to return.
[[gnu::format(printf, 2, 3)]] int Fail(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    std::string message(std::size_t(std::vsnprintf(nullptr, 0, format, args)), '\0');
    va_end(args);
    std::vsnprintf(message.data(), message.size() + 1, format, again);
    va_end(again);
    std::fprintf(stderr, "kestmoor: %s\n", message.c_str());
#ifdef __EMSCRIPTEN__
    kestmoor::browser::ShowFailure(message);
#endif
    return status;
}

// How a step of the start-up ends: the run goes on (empty), or the program exits with this status.
using Exit = std::optional<int>;
constexpr Exit k_goOn = std::nullopt;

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
// --frames is saved when --screenshot asks. Each frame's time is the clock's (shown at the pace of
// Application::targetFrameRate when it is set), a replay's recorded one, or with a script the fixed 1/60 s,
// however long the frame took. One Step is one frame: a desktop calls it in a loop, a browser once per
// animation frame, handing control back to the page in between.
class WindowLoop {
public:
    using Clock = std::chrono::steady_clock;

    WindowLoop(engine::Host& host, engine::Window& window, const kestmoor::Options& options,
               const engine::InputReplay* replay, bool fixedFrameTime, long long frames)
        : m_host(host), m_window(window), m_options(options), m_replay(replay),
          m_fixedFrameTime(fixedFrameTime), m_frames(frames), m_previous(Clock::now()),
          m_fullscreen(window.isFullscreen()) {}

    // Runs the next frame; false once the run is over (status() then tells how it ended).
    bool Step() {
        if (g_stop || (m_frames >= 0 && m_frame >= m_frames)) return false;
        // The settings' fullscreen: borderless at the desktop's size; the drawable size below follows.
        if (engine::Application::fullscreen() != m_fullscreen) {
            m_fullscreen = engine::Application::fullscreen();
            if (!m_window.SetFullscreen(m_fullscreen)) std::fprintf(stderr, "kestmoor: fullscreen refused\n");
        }
        // The layout of canvases and the placing of fingers in this frame follow the window's size (and
        // density, and the edges the platform keeps) now.
        engine::Screen::SetSize(m_window.drawableWidth(), m_window.drawableHeight());
        engine::Screen::SetDensity(m_window.density());
        engine::Screen::SetSafeInsets(m_window.safeInsets());
        // A replay runs every frame with its recorded time step, whatever the clock says now.
        if (m_replay)
            m_dt = m_replay->frameTime(std::size_t(m_frame));
        else
            engine::Input::SetScreenSize(engine::Screen::width(), engine::Screen::height());
        m_host.Frame(m_dt);
        if (engine::Input::KeyDown(engine::Key::F3))
            engine::FrameStats::setOverlayVisible(!engine::FrameStats::overlayVisible());
        if (engine::Input::KeyDown(engine::Key::F4)) engine::NavMeshDebugView::Toggle(m_host.world());
        bool last = m_frame + 1 == m_frames;
        if (last && !m_options.screenshot.empty()) {
            std::string error;
            if (!m_window.SaveScreenshot(m_options.screenshot, &error)) {
                m_status = Fail(k_platformFailed, "%s", error.c_str());
                return false;
            }
        }
        m_window.Present();
        ++m_frame;
        if (QuitNow()) return false;

        if (int fps = engine::Application::targetFrameRate(); fps > 0 && m_paceByClock) {
            auto due = m_previous +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
        Clock::time_point now = Clock::now();
        float took = std::chrono::duration<float>(now - m_previous).count();
        m_previous = now;
        engine::FrameStats::RecordFrameTime(took);
        m_dt = m_fixedFrameTime ? k_fixedFrameTime : took;
        return true;
    }

    // The frames drawn so far.
    long long frame() const { return m_frame; }
    int status() const { return m_status; }
    // A browser paces the frames itself (by the display's refresh); sleeping would stall its page.
    void PaceByDisplay() { m_paceByClock = false; }

private:
    engine::Host& m_host;
    engine::Window& m_window;
    const kestmoor::Options& m_options;
    const engine::InputReplay* m_replay;
    bool m_fixedFrameTime;
    long long m_frames;
    Clock::time_point m_previous;
    bool m_fullscreen;
    bool m_paceByClock = true;
    float m_dt = k_fixedFrameTime;
    long long m_frame = 0;
    int m_status = 0;
};

// The settings folder a replay makes for its recorded level number when no --data-dir is given; removed
// when the run ends.
struct ThrowawayFolder {
    std::string path;
    ~ThrowawayFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// What a recording was started from besides its seed: the stored level number (in a throwaway data folder
// unless --data-dir names one, so a designer's progress stays as it is), the builder's last pick and, for an
// autoplayer's pair, the track it laid out (into 'track', for the level's builder).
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

// The key bindings of assets/input.json; a bad file leaves the built-in ones.
void LoadBindings() {
    std::string error;
    if (!engine::Input::LoadBindings(engine::Assets::root() + "/input.json", &error))
        std::fprintf(stderr, "kestmoor: %s (the built-in bindings stay in force)\n", error.c_str());
}

// Everything one run of the game holds, declared in the order the steps below make it, so that it goes in
// the reverse order: the window last, the host after all that hangs on it.
struct Session {
    std::uint64_t seed = 0;
    std::unique_ptr<engine::Window> window;
    ThrowawayFolder throwaway; // outlives the host: nothing of the run writes settings after it is gone
    std::optional<engine::Host> host;
    std::unique_ptr<engine::InputReplay> replay;
    std::unique_ptr<engine::ScriptedInput> script;
    std::vector<int> recordedTrack; // an autoplayer's pair: the track its level was laid out with
    std::optional<engine::InputSystem> input;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::optional<engine::UISystem> ui;
    std::unique_ptr<engine::HouseAds> houseAds;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::LiveReload> watcher;
    std::unique_ptr<kestmoor::FrameTrace> trace;
};

// The command line (in a browser, the page's address); --help prints the usage and ends the program there.
Exit ParseCommandLine(int argc, char** argv, kestmoor::Options& options) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
#ifdef __EMSCRIPTEN__
    if (!kestmoor::ArgumentsFromQuery(kestmoor::browser::Query(), args, error))
        return Fail(k_badInput, "%s", error.c_str());
#endif
    if (!kestmoor::ParseOptions(args, options, error)) return Fail(k_badInput, "%s", error.c_str());
    if (options.help) {
        std::fputs(kestmoor::UsageText(), stdout);
        return 0;
    }
    return k_goOn;
}

// Every authored type the scene files may name, before anything is read: the engine's, the framework's and
// the game's.
void RegisterAllTypes() {
    engine::RegisterTypes();
    ORVANTE::Kestmoor::RegisterTypes();
    RegisterGameTypes();
    RegisterAutoplayTypes();
}

// The assets folder, and the files and folders the options name.
Exit CheckPaths(kestmoor::Options& options, const char* argv0) {
    engine::Assets::SetRoot(FindAssets(options, argv0));
    std::string error;
    if (!kestmoor::CheckOptionPaths(options, engine::Assets::root(), error))
        return Fail(k_badInput, "%s", error.c_str());
    return k_goOn;
}

// The settings folder and the random seed: --seed, else the clock's.
void StartRun(const kestmoor::Options& options, Session& s) {
    if (!options.dataDir.empty()) engine::PlayerPrefs::SetDataDirectory(options.dataDir);
    s.seed = options.seed ? *options.seed
                          : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(s.seed);
}

// The window comes first: its context must exist before the renderer, and SDL's video before the input
// system, which pumps the window's events. Headless, the screens are laid out for --size.
Exit OpenWindow(const kestmoor::Options& options, Session& s) {
    if (!options.headless && !options.frames && !engine::Window::HasDisplay()) {
        // The window would open offscreen, where nobody sees it, and run until killed. Counted frames (a
        // screenshot, a check) still draw offscreen.
        return Fail(k_platformFailed, "no display found; use --headless, or run under xvfb-run");
    }
    if (!options.headless) {
        engine::WindowOptions w;
        w.fullscreen = options.fullscreen || StoredFullscreen();
        w.vsync = options.vsync;
        if (options.size) std::tie(w.width, w.height) = *options.size;
        w.api = options.gles ? engine::GraphicsApi::GLES30 : engine::GraphicsApi::OpenGL33;
        std::string error;
        s.window = engine::Window::Open(w, &error);
        if (!s.window) return Fail(k_platformFailed, "%s", error.c_str());
        std::fprintf(stderr, "kestmoor: %s, %s\n", s.window->rendererName().c_str(),
                     s.window->versionString().c_str());
        // The first scene is laid out for the window it opens in.
        engine::Screen::SetSize(s.window->drawableWidth(), s.window->drawableHeight());
        engine::Screen::SetDensity(s.window->density());
        engine::Screen::SetSafeInsets(s.window->safeInsets());
    } else if (options.size) {
        // No window to measure: the screens are laid out for the size asked (1280x720 else).
        engine::Screen::SetSize(options.size->first, options.size->second);
        engine::Input::SetScreenSize(options.size->first, options.size->second);
    }
    return k_goOn;
}

// The sound device (none with --mute or headless), then the stored settings: volume, overlay, fullscreen
// (--fullscreen wins for this run).
void StartAudio(const kestmoor::Options& options) {
    std::string audioError;
    engine::Audio::Initialise(options.mute, options.headless, &audioError);
    if (!audioError.empty()) std::fprintf(stderr, "kestmoor: no sound: %s\n", audioError.c_str());
    ApplySettings();
    if (options.fullscreen) engine::Application::setFullscreen(true);
}

// A replay (checked against this build, the seed and its recorded state) or a script. Either comes before
// the input system, so that each frame's input update sees what they feed in that same frame.
Exit OpenInputSource(const kestmoor::Options& options, Session& s) {
    std::string error;
    if (!options.replay.empty()) {
        const char* file = options.replay.c_str();
        engine::Recording recording;
        if (!engine::Recording::Load(options.replay, recording, &error))
            return Fail(k_badInput, "%s", error.c_str());
        if (recording.header.build != KESTMOOR_BUILD_ID)
            return Fail(k_badInput, "%s: recorded by another build of the game (%s; this is %s)", file,
                        recording.header.build.c_str(), KESTMOOR_BUILD_ID);
        if (options.seed && *options.seed != recording.header.seed)
            return Fail(k_badInput, "%s: recorded with seed %llu, not %llu", file,
                        (unsigned long long)recording.header.seed, (unsigned long long)*options.seed);
        s.seed = recording.header.seed;
        engine::Random::InitState(s.seed);
        if (!ApplyRecordedState(recording.header, options, s.throwaway, s.recordedTrack, error))
            return Fail(k_badInput, "%s: %s", file, error.c_str());
        s.replay = std::make_unique<engine::InputReplay>(*s.host, std::move(recording));
    } else if (!options.input.empty()) {
        engine::InputScript script;
        if (!engine::InputScript::Load(options.input, script, &error))
            return Fail(k_badInput, "%s", error.c_str());
        s.script = std::make_unique<engine::ScriptedInput>(*s.host, std::move(script));
    }
    return k_goOn;
}

// The input and UI systems, the house ads and, in a window, the renderer. The house ads run in a window and
// headless alike (headless they only draw nothing): their overlays read the same named input, so a scripted
// or replayed run meets them in the same frames everywhere.
Exit StartSystems(Session& s) {
    s.input.emplace(*s.host);
    s.ui.emplace(*s.host);
    std::string error;
    s.houseAds = engine::HouseAds::Load("data/HouseAds.json", &error);
    if (!s.houseAds) return Fail(k_badInput, "%s", error.c_str());
    if (s.window) s.renderer = std::make_unique<engine::Renderer>(*s.host, *s.window);
    return k_goOn;
}

// The first scene: a replay's own, --scene, or build index 0; then the pause menu of every level, made once
// for the run (it outlives scene loads).
Exit LoadFirstScene(const kestmoor::Options& options, Session& s) {
    std::string error;
    std::string sceneName = s.replay ? s.replay->header().scene : options.scene;
    bool loaded = sceneName.empty() ? engine::SceneManager::LoadSceneNow(0, &error)
                                    : engine::SceneManager::LoadSceneNow(sceneName, &error);
    if (!loaded) {
        if (s.replay)
            return Fail(k_badInput, "%s: its scene cannot be loaded: %s", options.replay.c_str(),
                        error.c_str());
        return Fail(k_badInput, "%s", error.c_str());
    }
    PauseMenu::CreateForRun(s.host->world());
    if (s.replay && !options.scene.empty()) {
        // The recording names its scene; a --scene beside it must be the same one.
        std::string asked;
        engine::Scene recorded = engine::SceneManager::GetActiveScene();
        if (!engine::SceneManager::LoadSceneNow(options.scene, &asked) ||
            engine::SceneManager::GetActiveScene().path != recorded.path)
            return Fail(k_badInput, "%s: a recording of scene '%s', not '%s'", options.replay.c_str(),
                        recorded.path.c_str(), options.scene.c_str());
    }
    if (LevelManger* builder = s.host->world().FindObjectOfType<LevelManger>())
        builder->forcedTrack = s.recordedTrack; // laid out by its Start, in the first frame
    return k_goOn;
}

// What watches the run: the recorder (after the input system, to see what its update made of every
// source), live reload, and the trace last, so that a reload at the end of a frame is in that frame's line.
Exit StartWatchers(const kestmoor::Options& options, Session& s) {
    std::string error;
    if (!options.record.empty()) {
        s.recorder = std::make_unique<engine::InputRecorder>(
            *s.host, engine::RecordingHeader{KESTMOOR_BUILD_ID, engine::SceneManager::GetActiveScene().path,
                                             s.seed, engine::Screen::width(), engine::Screen::height()});
        if (!s.recorder->Open(options.record, &error)) return Fail(k_badInput, "%s", error.c_str());
    }
    if (options.watch) {
        s.watcher = std::make_unique<engine::LiveReload>(*s.host);
        s.watcher->WaitAt({options.watchWait.begin(), options.watchWait.end()});
    }
    if (!options.trace.empty()) {
        s.trace = std::make_unique<kestmoor::FrameTrace>(*s.host, s.seed);
        if (!s.trace->Open(options.trace, &error)) return Fail(k_badInput, "%s", error.c_str());
        std::fprintf(stderr, "kestmoor: seed %llu\n", (unsigned long long)s.seed);
        s.trace->Watch();
    }
    return k_goOn;
}

// Fixed frames with no window: each a replay's recorded time and screen size, or 1/60 s.
void RunHeadless(Session& s, long long frames) {
    for (long long frame = 0; !g_stop && (frames < 0 || frame < frames); ++frame) {
        if (s.replay) {
            auto [w, h] = s.replay->screenAt(std::size_t(frame));
            engine::Screen::SetSize(w, h);
        }
        s.host->Frame(s.replay ? s.replay->frameTime(std::size_t(frame)) : k_fixedFrameTime);
        if (QuitNow()) break;
    }
}

#ifdef __EMSCRIPTEN__
// A browser's run: the page calls for each frame, after which control goes back to it; the session outlives
// main, which returns as soon as the frames are handed over.
struct BrowserRun {
    Session* session = nullptr;
    std::optional<WindowLoop> loop;
    bool drawn = false;
};

void ShutDown(Session& s);

void BrowserFrame(void* data) {
    BrowserRun& run = *static_cast<BrowserRun*>(data);
    // The page was hidden or the back gesture made since the last frame: the level pauses first.
    if (kestmoor::browser::TakePauseRequest())
        if (PauseMenu* menu = PauseMenu::instance.get()) menu->PauseFromPlatform();
    bool more = run.loop->Step();
    if (!run.drawn && run.loop->frame() > 0) {
        run.drawn = true;
        std::printf("kestmoor: first frame\n");
    }
    if (more) return;
    emscripten_cancel_main_loop();
    ShutDown(*run.session);
    std::printf("kestmoor: the run ended after %lld frames\n", run.loop->frame());
}

void RunInBrowser(const kestmoor::Options& options, Session& s, long long frames) {
    auto* run = new BrowserRun{&s, std::nullopt, false}; // lives as long as the page
    run->loop.emplace(*s.host, *s.window, options, s.replay.get(), s.script != nullptr, frames);
    run->loop->PaceByDisplay();
    emscripten_set_main_loop_arg(&BrowserFrame, run, 0, false);
}
#endif

// The frames, until a signal stops them early; the exit status of the run. In a browser the frames only
// begin here, and go on after main returns.
int Run(const kestmoor::Options& options, Session& s) {
    // How many frames: --frames, or all of a replay (the shorter of the two), or until told to stop.
    long long frames = options.frames ? *options.frames : -1;
    if (s.replay)
        frames = frames < 0 ? (long long)s.replay->frameCount()
                            : std::min<long long>(frames, (long long)s.replay->frameCount());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (options.headless) {
        RunHeadless(s, frames);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    RunInBrowser(options, s, frames);
    return 0;
#else
    WindowLoop loop(*s.host, *s.window, options, s.replay.get(), s.script != nullptr, frames);
    while (loop.Step()) {
    }
    return loop.status();
#endif
}

// What writes as the run ends goes first (the trace, live reload, the recorder, the renderer), then the
// sound; the rest goes with the session.
void ShutDown(Session& s) {
    s.trace.reset();
    s.watcher.reset();
    s.recorder.reset();
    s.renderer.reset();
    engine::Audio::Shutdown();
}

} // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The run outlives main in a browser; the settings live in the page's storage, whatever the address,
    // and WebGL 2 is OpenGL ES 3.0.
    kestmoor::Options& options = *new kestmoor::Options;
    if (Exit end = ParseCommandLine(argc, argv, options)) return *end;
    options.dataDir = kestmoor::browser::k_dataDir;
    options.gles = true;
    kestmoor::browser::KeepSettingsStored();
#else
    kestmoor::Options options;
    if (Exit end = ParseCommandLine(argc, argv, options)) return *end;
#endif
    RegisterAllTypes();
    if (Exit end = CheckPaths(options, argv[0])) return *end;
    if (options.autoplay || options.autoplayPairs) {
        std::string error;
        if (!options.dataDir.empty() && !kestmoor::CheckDataFolder(options.dataDir, error))
            return Fail(k_badInput, "%s", error.c_str());
        // Its runs each start afresh, with no sound and no window, in their own data folder.
        LoadBindings();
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

#ifdef __EMSCRIPTEN__
    Session& s = *new Session;
#else
    Session s;
#endif
    StartRun(options, s);
    if (Exit end = OpenWindow(options, s)) return *end;
    StartAudio(options);
    s.host.emplace();
    LoadBindings();
    if (Exit end = OpenInputSource(options, s)) return *end;
    if (Exit end = StartSystems(s)) return *end;
    if (Exit end = LoadFirstScene(options, s)) return *end;
    if (Exit end = StartWatchers(options, s)) return *end;
    int status = Run(options, s);
#ifndef __EMSCRIPTEN__
    ShutDown(s); // in a browser the last frame does
#endif
    return status;
}
