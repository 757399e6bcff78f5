#pragma once
// The autoplay command: plays a range of shown street levels with the autoplayer, each from a fresh start,
// and prints a table of what happened. The game's executable runs it for --autoplay and --autoplay-pairs.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kestmoor {

// The recorded state of a run on a track laid out as given: "track.0" holds the row of slot 0, and so on.
inline constexpr const char* k_trackKey = "track.";

// What to play, as the command line gave it.
struct AutoplayRun {
    std::string scene;                        // build-list name or file
    std::string dataDir;                      // settings folder; empty: a throwaway one
    std::string record;                       // where to save the first losing run; empty: nowhere
    std::optional<std::uint64_t> seed;        // the first seed; default 1
    std::optional<std::pair<int, int>> range; // shown levels from..to
    bool pairs = false;                       // every ordered pair of the table's rows instead
    int seeds = 1;                            // seeds a shown level is played with
};

// Returns the exit status: 0 when every level was won, 1 when one was not, 2 when it could not run.
int RunAutoplay(const AutoplayRun& run, const char* buildId);

} // namespace kestmoor
