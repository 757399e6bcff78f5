#pragma once
// The files the options name, checked before anything runs: a folder where a file belongs, a file that is
// not there, a folder that is not there to write into, or a path that cannot be looked at (a loop of links, a
// name too long) is told at once, naming the path and the problem, instead of after a whole run or in the
// words of whatever reads the file later.
#include <string>

#include "app/Options.h"

namespace kestmoor {

// Checks --input and --replay (files to read), --record, --trace and --screenshot (files to write, whose
// folder must exist), and settles --scene: a path to a file in the working folder is taken from there first,
// as an assets path when it lies in `assetsRoot` and as an absolute path otherwise, so that the build list's
// scene of the same relative path does not shadow it and a recording names a file any folder can open.
// False with a message on the first bad path.
bool CheckOptionPaths(Options& options, const std::string& assetsRoot, std::string& error);

// Makes the settings folder `dir` (with its parents) when it is not there yet and checks that files can be
// written in it; false with "<dir>: the data folder cannot be written (<why>)". The autoplayer stores the
// level of every run there: a folder that takes nothing is told before the first run, not by every save.
bool CheckDataFolder(const std::string& dir, std::string& error);

} // namespace kestmoor
