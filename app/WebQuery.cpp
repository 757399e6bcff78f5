#include "app/WebQuery.h"

#include <cerrno>
#include <cstdlib>
#include <set>

namespace kestmoor {

namespace {

// A scene's name in the build list is short and plain; anything else (a folder, an extension) is a path.
constexpr std::size_t k_maxSceneName = 64;
// Digits of the largest unsigned 64-bit number: more cannot be a seed.
constexpr std::size_t k_maxDigits = 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A component of a query as a form sends it: '+' for a space, %XX for a byte. False when an escape is cut
// short or not hexadecimal.
bool Decode(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] != '%') {
            out += in[i];
        } else {
            int high = i + 2 < in.size() ? HexDigit(in[i + 1]) : -1;
            int low = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            out += char(high * 16 + low);
            i += 2;
        }
    }
    return true;
}

bool IsSceneName(const std::string& v) {
    if (v.empty() || v.size() > k_maxSceneName) return false;
    for (char c : v)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return v[0] != '-';
}

// Decimal digits only (no sign, no spaces), that fit an unsigned 64-bit number.
bool IsCount(const std::string& v) {
    if (v.empty() || v.size() > k_maxDigits) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    errno = 0;
    std::strtoull(v.c_str(), nullptr, 10);
    return errno != ERANGE;
}

} // namespace

bool ArgumentsFromQuery(std::string_view query, std::vector<std::string>& args, std::string& error) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> out;
    std::set<std::string> seen;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        std::string name, value;
        if (!Decode(pair.substr(0, eq), name) ||
            !Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), value)) {
            error = "the address has a broken %-escape";
            return false;
        }
        bool known =
            name == "scene" || name == "seed" || name == "frames" || name == "input" || name == "trace";
        if (!known) continue;
        if (!seen.insert(name).second) {
            error = "the address gives '" + name + "' twice";
            return false;
        }
        if (name == "scene") {
            if (!IsSceneName(value)) {
                error = "scene=" + value + ": not a scene name of the build list";
                return false;
            }
            out.insert(out.end(), {"--scene", value});
        } else if (name == "seed" || name == "frames") {
            if (!IsCount(value) || (name == "frames" && value.find_first_not_of('0') == std::string::npos)) {
                error =
                    name + "=" + value + ": not a " + (name == "seed" ? "seed (digits)" : "number of frames");
                return false;
            }
            out.insert(out.end(), {"--" + name, value});
        } else if (name == "input") {
            // The page has fetched the script (of its own site only) into the one file the game reads.
            if (value.empty()) {
                error = "input= names no script";
                return false;
            }
            out.insert(out.end(), {"--input", k_webInputPath});
        } else if (name == "trace") {
            if (value != "console") {
                error = "trace=" + value + ": the browser traces only to the console (trace=console)";
                return false;
            }
            out.insert(out.end(), {"--trace", k_webTraceDevice});
        }
    }
    args.insert(args.end(), out.begin(), out.end());
    return true;
}

} // namespace kestmoor
