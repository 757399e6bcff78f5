#pragma once
// The autoplay command: plays a range of shown street levels with the autoplayer, each from a fresh start,
// and prints a table of what happened.
#include "app/Options.h"

namespace kestmoor {

// Returns the exit status: 0 when every level was won, 1 when one was not, 2 when it could not run.
int RunAutoplay(const Options& options, const char* buildId);

} // namespace kestmoor
