// kestmoor: the game's executable. Loads the first scene (or --scene) and runs frames until --frames or until
// it is told to stop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Random.h"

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
    if (!options.headless) {
        // The window, renderer, audio and device input are built in their own modules; until they are part
        // of this build the game runs its frames headless.
        std::fprintf(stderr, "kestmoor: this build has no window yet; running headless\n");
    }

    engine::Assets::SetRoot(FindAssets(options, argv[0]));
    if (!options.dataDir.empty()) engine::PlayerPrefs::SetDataDirectory(options.dataDir);
    std::uint64_t seed = options.seed
                             ? *options.seed
                             : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);

    engine::Host host;
    bool loaded = options.scene.empty() ? engine::SceneManager::LoadSceneNow(0, &error)
                                        : engine::SceneManager::LoadSceneNow(options.scene, &error);
    if (!loaded) {
        std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    constexpr float k_headlessFrameTime = 1.0f / 60.0f;
    for (long long frame = 0; !g_stop && (!options.frames || frame < *options.frames); ++frame)
        host.Frame(k_headlessFrameTime);
    return 0;
}
