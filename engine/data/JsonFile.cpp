/*
 * Loads text from disk and builds JSON values from it, reporting failures as messages.
 * ReadJsonFileText only delivers bytes; whether they are JSON is decided later by ParseJsonText.
 * Both overloads of that go through Parse, which lets nlohmann's event parser call a Builder for
 * each value, key and bracket. The Builder grows a private tree and keeps a stack of the
 * containers still open. The caller's value is replaced only after the whole text has been
 * accepted, so a failed parse leaves it as it was.
 */
#include "engine/data/JsonFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/data/Utf8.h"

namespace engine {

namespace {

// "line 3, column 14" for a byte offset into the text.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    // An offset past the end is cut back, so the scan stays inside the text.
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart);
}

// Builds the value as nlohmann's own DOM parser does, but inserts each key in constant time (the ordered
// object's own insert searches all earlier keys, which makes a large object quadratic) and refuses repeated
// keys and runaway nesting instead of throwing.
template <class J> class Builder {
public:
    using String = typename J::string_t;

    Builder(std::string_view text, J& root) : m_text(text), m_root(root) {}

    bool null() { return Put(J(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(J(v)) != nullptr; }
    bool number_integer(typename J::number_integer_t v) { return Put(J(v)) != nullptr; }
    bool number_unsigned(typename J::number_unsigned_t v) { return Put(J(v)) != nullptr; }
    bool number_float(typename J::number_float_t v, const String&) { return Put(J(v)) != nullptr; }
    bool string(String& v) { return Put(J(std::move(v))) != nullptr; }
    bool binary(typename J::binary_t& v) { return Put(J::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(J::object()); }
    bool start_array(std::size_t) { return Open(J::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Creates the entry with a null value and leaves m_slot pointing at it for the value that
    // follows. The sorted object's map reports a repeat itself; the ordered object is a vector
    // underneath, so it needs the key set kept beside it.
    bool key(String& k) {
        Level& top = m_levels.back();
        auto* object = top.value->template get_ptr<typename J::object_t*>();
        if constexpr (std::is_same_v<typename J::object_t, typename nlohmann::json::object_t>) {
            auto [it, inserted] = object->emplace(k, nullptr);
            if (!inserted) return Repeated(k);
            m_slot = &it->second;
        } else {
            // The set takes a copy, so k is still whole for the message here and for the move
            // below.
            if (!top.keys.insert(k).second) return Repeated(k);
            // Appending through the underlying vector skips the ordered object's own key search,
            // which is sound only because the set has just ruled out a repeat.
            auto& entries = static_cast<typename J::object_t::Container&>(*object);
            entries.emplace_back(std::move(k), nullptr);
            m_slot = &entries.back().second;
        }
        return true;
    }

    bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception& e) {
        std::string what = JsonExceptionText(e);
        // A syntax error names its place already; an overflowing number does not.
        if (what.rfind("parse error", 0) != 0) what += " at " + PlaceOf(m_text, offset);
        m_problem = "not valid JSON: " + what;
        return false;
    }

    const std::string& problem() const { return m_problem; }

private:
    struct Level {
        J* value;
        std::unordered_set<String> keys; // the ordered object's keys so far, to find a repeat at once
    };

    // Stores a finished value or an empty container where it belongs: as the root when nothing is
    // open, at the end of the innermost array, or in the slot of the last key. The returned
    // address is the value's place in the tree, which Open needs for its stack.
    J* Put(J&& v) {
        if (m_levels.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        J& top = *m_levels.back().value;
        if (top.is_array()) {
            auto* array = top.template get_ptr<typename J::array_t*>();
            array->push_back(std::move(v));
            return &array->back();
        }
        *m_slot = std::move(v);
        return m_slot;
    }
    bool Open(J&& container) {
        // Checked before anything is placed: with 256 containers open, the next bracket is
        // refused, while plain values at that depth still pass.
        if (m_levels.size() >= std::size_t(k_jsonMaxDepth)) {
            m_problem = "not valid JSON: nested deeper than " + std::to_string(k_jsonMaxDepth) + " levels";
            return false;
        }
        J* placed = Put(std::move(container));
        m_levels.push_back({placed, {}});
        return true;
    }
    bool Close() {
        m_levels.pop_back();
        return true;
    }
    bool Repeated(const String& k) {
        // Dumping the key as a JSON string quotes it and escapes control characters, so the
        // message stays on one line.
        m_problem = "not valid JSON: the key " + nlohmann::json(k).dump() + " appears more than once";
        return false;
    }

    std::string_view m_text;
    J& m_root;
    // The open containers, outermost first. The pointers hold because a container gains no new
    // element while one of its children is open, so its storage cannot move under them.
    std::vector<Level> m_levels;
    J* m_slot = nullptr; // where the value after the last key goes
    std::string m_problem;
};

template <class J> bool Parse(std::string_view text, J& out, std::string& problem) {
    J root;
    Builder<J> builder(text, root);
    bool ok = false;
    // Syntax errors arrive through parse_error; this catches what is thrown outside that route,
    // such as a failed allocation.
    try {
        ok = J::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        problem = "not valid JSON: " + JsonExceptionText(e);
        return false;
    }
    if (!ok) {
        problem = builder.problem().empty() ? "not valid JSON" : builder.problem();
        return false;
    }
    out = std::move(root);
    return true;
}

} // namespace

std::string JsonExceptionText(const std::exception& e) {
    std::string what = e.what();
    // Searching backwards from position 0 tests only the start of the text, so a bracket later in
    // the message is left alone.
    if (what.rfind("[json.exception.", 0) == 0)
        if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
    // A parse error quotes the last bytes it read, which may be the very bytes that are not UTF-8.
    return EscapeInvalidUtf8(what);
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
    return Parse(text, out, problem);
}

bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& problem) {
    return Parse(text, out, problem);
}

bool ReadJsonFileText(const std::string& path, const std::string& display, std::string& out,
                      std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = display + ": " + why;
        return false;
    };
    std::error_code ec;
    // Opening a folder for reading can succeed on POSIX systems and fail only at the read, so
    // folders are told apart first. The error code keeps this call from throwing over a bad path;
    // the open below then reports it.
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a file");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is a plain file, as in "a.json/b", so nothing
        // can exist there either.
        if (errno == ENOENT || errno == ENOTDIR) return fail("no such file");
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        // A read may return less than the buffer holds, so only 0 counts as the end. A read
        // interrupted by a signal is tried again.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, std::size_t(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved first because close may overwrite errno.
            int err = errno;
            ::close(fd);
            return fail(std::string("cannot be read (") + std::strerror(err) + ")");
        }
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

} // namespace engine
