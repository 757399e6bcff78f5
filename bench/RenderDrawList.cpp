// The CPU time to build one frame's draw lists for the showcase with 1,000 more lit primitives: the
// camera's (culled, batched, sorted) and the sun's shadow casters', as the renderer builds them each frame,
// without any GPU; and the heap allocations per build ("allocs/frame", which must stay 0).
#include <benchmark/benchmark.h>

#include "bench/RenderBenchScene.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowBox.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_BuildDrawLists(benchmark::State& state) {
    std::vector<std::unique_ptr<engine::Material>> materials;
    engine::Host host;
    if (!bench::BuildBusyShowcase(host, materials)) {
        state.SkipWithError("the showcase does not load");
        return;
    }
    host.Frame(1.0f / 60);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        state.SkipWithError("the showcase has no main camera");
        return;
    }
    engine::Light* sun = host.world().FindObjectOfType<engine::Light>();
    if (!sun) {
        state.SkipWithError("the showcase has no sun");
        return;
    }
    const engine::Matrix4x4 vp = camera->viewProjectionMatrix();
    const engine::Vector3 eye = camera->transform().position();
    const engine::ShadowBox box = engine::FitShadowBox(*sun, *camera, engine::Renderer::k_shadowMapSize);
    engine::DrawList view, shadow;
    view.Build(host.world(), vp, eye);
    shadow.Build(host.world(), box.viewProjection, box.centre, engine::DrawList::Pass::Shadow);

    long long builds = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        {
            engine::test::AllocationCounter counter;
            view.Build(host.world(), vp, eye);
            shadow.Build(host.world(), box.viewProjection, box.centre, engine::DrawList::Pass::Shadow);
            allocations += counter.count();
        }
        benchmark::DoNotOptimize(view.batches().data());
        ++builds;
    }
    state.counters["allocs/frame"] = double(allocations) / double(builds ? builds : 1);
    state.counters["visible"] = double(view.visibleCount());
    state.counters["culled"] = double(view.culledCount());
    state.counters["batches"] = double(view.batches().size());
    state.counters["casters"] = double(shadow.visibleCount());
}

BENCHMARK(BM_BuildDrawLists)->Unit(benchmark::kMicrosecond);

} // namespace
