// One rendered frame of the street at ten wins, 1280x720, through the real renderer on whatever GL the
// machine has (Mesa's llvmpipe here, through SDL's offscreen driver), each frame waited for until the GPU is
// done: the level as a player sees it, its HUD and touch controls included. Seed 13 lays out the police car,
// the drones and the thug among the slots; 456103 puts the police car first. Four seconds of play settle the
// level before the timing starts; the player stands. Also the heap allocations per frame ("allocs/frame",
// which must stay 0) and what was drawn.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/data/Assets.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Random.h"
#include "engine/ui/UISystem.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "tests/support/AllocationCounter.h"

namespace {
namespace fs = std::filesystem;
constexpr float k_dt = 1.0f / 60.0f;

void BM_StreetRenderedFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    engine::WindowOptions o;
    o.hidden = true;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::Debug::SetEchoToStderr(false);
    fs::path data =
        fs::temp_directory_path() / ("kestmoor-bench-street-render-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine::PlayerPrefs::SetDataDirectory(data.string());
    engine::PlayerPrefs::SetInt(k_levelNoKey, 10);
    {
        engine::Host host;
        engine::UISystem ui(host);
        engine::Renderer renderer(host, *window);
        engine::Random::InitState(std::uint64_t(state.range(0)));
        LevelManger::lastRandomNumber = 0;
        if (!engine::SceneManager::LoadSceneNow("street", &error)) {
            state.SkipWithError(error.c_str());
        } else {
            for (int i = 0; i < 240; ++i)
                host.Frame(k_dt);
            window->WaitForGpu();
            long long frames = 0;
            std::size_t allocations = 0;
            for (auto _ : state) {
                {
                    engine::test::AllocationCounter counter;
                    host.Frame(k_dt);
                    allocations += counter.count();
                }
                window->WaitForGpu();
                ++frames;
            }
            const engine::FrameDrawStats& d = engine::FrameStats::draw();
            state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
            state.counters["objects"] = double(d.instances);
            state.counters["draw calls"] = double(d.drawCalls);
            state.counters["triangles"] = double(d.triangles);
            state.SetLabel(window->rendererName());
        }
    }
    engine::PlayerPrefs::SetDataDirectory("");
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_StreetRenderedFrame)->Arg(13)->Arg(456103)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
