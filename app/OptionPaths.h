#pragma once
// The files the options name, checked before anything runs: a folder where a file belongs, a file that is
// not there, or a folder that is not there to write into is told at once, naming the path and the problem,
// instead of after a whole run or in the words of whatever reads the file later.
#include <string>

#include "app/Options.h"

namespace kestmoor {

// Checks --input and --replay (files to read), --record, --trace and --screenshot (files to write, whose
// folder must exist), and settles --scene: a path to a file in the working folder is taken from there first,
// as an assets path when it lies in `assetsRoot` and as an absolute path otherwise, so that the build list's
// scene of the same relative path does not shadow it and a recording names a file any folder can open.
// False with a message on the first bad path.
bool CheckOptionPaths(Options& options, const std::string& assetsRoot, std::string& error);

} // namespace kestmoor
