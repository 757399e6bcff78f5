#pragma once
// What a loader knows while it reads one file: the file's name and the JSON path being read, for messages
// that point at the exact place; the references by id that wait until every object of the file exists; and
// the asset cache for references by path. The first problem wins and reading stops.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Object.h"

namespace engine {

using Json = nlohmann::json;
class Asset;

class ReadContext {
public:
    explicit ReadContext(std::string file) : m_file(std::move(file)) {}

    const std::string& file() const { return m_file; }
    const std::string& path() const { return m_path; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Records "<file>: <json path>: <problem>" unless an earlier problem was recorded; returns false so that
    // readers can write `return ctx.Fail(...)`.
    bool Fail(std::string_view problem);

    // Enters a member or an element for messages; leaves it when the scope ends.
    class Scope {
    public:
        Scope(ReadContext& c, std::string_view key) : m_ctx(c), m_length(c.m_path.size()) {
            c.m_path += '.';
            c.m_path += key;
        }
        Scope(ReadContext& c, std::size_t index) : m_ctx(c), m_length(c.m_path.size()) {
            c.m_path += '[';
            c.m_path += std::to_string(index);
            c.m_path += ']';
        }
        ~Scope() { m_ctx.m_path.resize(m_length); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& m_ctx;
        std::size_t m_length;
    };

    // Adds "(<text>)" to any problem recorded while it lives, including one found later by a reference made
    // under it: for messages whose path alone does not say which object they are about (an override of an
    // object inside a prefab instance). Notes do not nest; the newest one speaks.
    class Note {
    public:
        Note(ReadContext& c, std::string text) : m_ctx(c), m_saved(std::move(c.m_note)) {
            c.m_note = std::move(text);
        }
        ~Note() { m_ctx.m_note = std::move(m_saved); }
        Note(const Note&) = delete;
        Note& operator=(const Note&) = delete;

    private:
        ReadContext& m_ctx;
        std::string m_saved;
    };

    // Id references: only files with objects (scenes, prefabs) allow them.
    using Resolve = std::function<bool(Object& target, ReadContext& ctx)>;
    bool AddIdReference(const Json& id, Resolve resolve);
    void AllowIdReferences(bool allow) { m_idsAllowed = allow; }
    // Runs every waiting id reference against lookup (id to the object or component with that id); a
    // missing id or a resolver's refusal fails with the path where the reference was written.
    bool ResolveIdReferences(const std::function<Object*(long long id)>& lookup);

    // Loads (or finds cached) the asset at an authored path; fails with the asset's own message.
    Asset* LoadAsset(const Json& value);

private:
    struct Pending {
        long long id;
        std::string path;
        std::string note;
        Resolve resolve;
    };
    std::string m_file;
    std::string m_path = "$";
    std::string m_note;
    std::string m_error;
    std::vector<Pending> m_pending;
    bool m_idsAllowed = false;
};

// The JSON type of a value as a message says it ("a string", "an array").
std::string DescribeJson(const Json& value);

} // namespace engine
