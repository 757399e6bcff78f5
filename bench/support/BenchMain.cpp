// The main of every benchmark: the authored types of the three layers are registered, as the game's main
// registers them, then the benchmarks run (with Google Benchmark's own options).
#include <benchmark/benchmark.h>

#include "engine/RegisterTypes.h"
#include "framework/RegisterTypes.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    engine::RegisterTypes();
    ORVANTE::Kestmoor::RegisterTypes();
    RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
