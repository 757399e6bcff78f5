#pragma once
// The browser build's options: the page's query string (`?scene=street&seed=7&frames=600&input=run.json
// &trace=console`) mapped to the executable's own options. Only the parameters named here are read, each
// value is checked, and nothing of the URL becomes an option name or a path of its own: a scene is a name of
// the build list (never a file), the input script has been fetched by the page into a fixed file before the
// game starts, and the trace goes to the page's console. Other parameters are left alone (they belong to
// whoever linked the page).
#include <string>
#include <string_view>
#include <vector>

namespace kestmoor {

// Where the page puts the fetched input script, and the console device the trace writes to.
inline constexpr const char* k_webInputPath = "/kestmoor-input/script.json";
inline constexpr const char* k_webTraceDevice = "/dev/trace";

// Appends the options of `query` (with or without its leading '?') to `args`; false with a message naming the
// parameter when a value is not one it takes, or a parameter is given twice.
bool ArgumentsFromQuery(std::string_view query, std::vector<std::string>& args, std::string& error);

} // namespace kestmoor
