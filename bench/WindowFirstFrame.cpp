// How long a player waits for the window's first frame: the game started in a fresh process, opening its
// window (offscreen, on whatever GL the machine has: Mesa's llvmpipe here) on the title scene, drawing one
// frame and quitting, timed from the start of the process to its end. Each iteration is a new process, so
// nothing the process makes once (the font's glyph atlas, shaders, the scene's assets) is ever warm in it;
// what the cache folder keeps between runs (the atlas) is, after the first run, as for a player.
// BM_FontAtlas measures that atlas on its own: made from the font files, and read back from the cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Font.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game once with these arguments, its output thrown away; false when it did not exit with 0.
bool RunGame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string binary = KESTMOOR_GAME_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_WindowFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path data = fs::temp_directory_path() / ("kestmoor-bench-window-" + std::to_string(::getpid()));
    fs::create_directories(data);
    const std::vector<std::string> args = {"--frames", "1", "--mute", "--data-dir", data.string()};
    if (!RunGame(args)) { // also makes what the cache folder keeps, as a player's first run does
        state.SkipWithError("the game did not open a window (no GL here?)");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunGame(args);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("the game failed");
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// The glyph atlas: argument 0 makes it from the font files (no cache folder), 1 reads it from the cache.
void BM_FontAtlas(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    const fs::path folder = fs::temp_directory_path() / ("kestmoor-bench-font-" + std::to_string(::getpid()));
    std::string error;
    if (kept && !engine::Font::Load(folder.string(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto font = engine::Font::Load(kept ? folder.string() : std::string(), &error);
        if (!font) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(font.get());
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FontAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
