#pragma once
// The autoplay command: plays a range of shown street levels with the autoplayer, each from a fresh start,
// and prints a table of what happened.
#include "app/Options.h"

namespace kestmoor {

// The recorded state of a run on a track laid out as given: "track.0" holds the row of slot 0, and so on.
inline constexpr const char* k_trackKey = "track.";

// --autoplay FROM-TO or --autoplay-pairs. Returns the exit status: 0 when every level was won, 1 when one
// was not, 2 when it could not run.
int RunAutoplay(const Options& options, const char* buildId);

} // namespace kestmoor
