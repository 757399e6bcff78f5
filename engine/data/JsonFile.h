#pragma once
// The one way the game reads JSON: scenes, prefabs, data assets, input bindings, the build list, input
// scripts, recordings and the settings store all read their files and parse their text here. Nothing the
// parser (or a reader walking the parsed value) throws can end the game: every failure becomes a message
// for the file's own error. Duplicate keys, which would silently drop one of the values, and nesting deeper
// than any file of ours needs, which would exhaust the stack of the recursive copy and dump, are refused too.
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// No file of the game nests near this deep; a value copied or printed recursively still fits the stack.
constexpr int k_jsonMaxDepth = 256;

// Reads a whole file; false with "<display>: no such file", "<display>: is a folder, not a file" or
// "<display>: cannot be read (<why>)".
bool ReadJsonFileText(const std::string& path, const std::string& display, std::string& out,
                      std::string* error);

// Parses JSON text; false with the problem (no file name: the caller's message adds it), e.g.
// "not valid JSON: number overflow parsing '1e309' at line 2, column 14".
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& problem);

// What an exception thrown while reading JSON says, without nlohmann's "[json.exception.type_error.302] ",
// and with the bytes it quotes that are not UTF-8 written as \xNN.
std::string JsonExceptionText(const std::exception& e);

// Runs a reader over parsed JSON; an exception it lets through (a type mismatch a check missed, memory
// running out) becomes the problem instead of leaving the reader. Returns what read returns, else false.
template <class Read> bool RunJsonReader(Read&& read, std::string& problem) {
    try {
        return read();
    } catch (const std::exception& e) {
        problem = "cannot be read: " + JsonExceptionText(e);
    } catch (...) {
        problem = "cannot be read";
    }
    return false;
}

// Whether a JSON value is a number a float holds: finite and within the float range (1e39 is not, and would
// turn into infinity).
template <class J> bool IsFloatNumber(const J& j) {
    if (!j.is_number()) return false;
    double d = j.template get<double>();
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}

} // namespace engine
