// The settings store with many keys: the first read of a file of N keys (read, parse, check, keep) and one
// write of that many keys (serialise, write aside, rename). Both must grow linearly with N: compare the
// per-key time of 10,000 and 80,000 keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/PlayerPrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path BenchFolder() {
    return fs::temp_directory_path() / ("kestmoor-bench-prefs-" + std::to_string(::getpid()));
}

void WriteSettings(const fs::path& dir, long keys) {
    fs::create_directories(dir);
    std::ofstream out(dir / "settings.json");
    out << "{\n    \"version\": 1,\n    \"ints\": {\n";
    for (long i = 0; i < keys; ++i)
        out << "        \"level." << i << ".stars\": " << (i % 4) << (i + 1 < keys ? ",\n" : "\n");
    out << "    }\n}\n";
}

void BM_PlayerPrefsFirstRead(benchmark::State& state) {
    const fs::path dir = BenchFolder();
    WriteSettings(dir, state.range(0));
    for (auto _ : state) {
        PlayerPrefs::SetDataDirectory(dir.string()); // drops what is cached: the next read loads the file
        benchmark::DoNotOptimize(PlayerPrefs::GetInt("level.0.stars", -1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    PlayerPrefs::SetDataDirectory("");
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayerPrefsFirstRead)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_PlayerPrefsSaveOfManyKeys(benchmark::State& state) {
    const fs::path dir = BenchFolder();
    WriteSettings(dir, state.range(0));
    PlayerPrefs::SetDataDirectory(dir.string());
    int value = 0;
    for (auto _ : state)
        PlayerPrefs::SetInt("level.0.stars", ++value % 4); // every change is written through, whole
    state.SetItemsProcessed(state.iterations() * state.range(0));
    PlayerPrefs::SetDataDirectory("");
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayerPrefsSaveOfManyKeys)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace engine
