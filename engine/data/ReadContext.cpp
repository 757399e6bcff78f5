/*
 * Keeps the first problem of a read together with its place, and holds id references back until
 * their objects can be looked up. Readers queue references as they walk the JSON;
 * ResolveIdReferences then runs them in the order they were queued.
 */
#include "engine/data/ReadContext.h"

#include "engine/data/Assets.h"

namespace engine {

// A full message reads like "level.json: $.items[2]: expected a number, got null (note)".
bool ReadContext::Fail(std::string_view problem) {
    if (m_error.empty()) {
        m_error = m_file;
        m_error += ": ";
        m_error += m_path;
        m_error += ": ";
        m_error += problem;
        if (!m_note.empty()) {
            m_error += " (";
            m_error += m_note;
            m_error += ')';
        }
    }
    return false;
}

bool ReadContext::AddIdReference(const Json& id, Resolve resolve) {
    if (!m_idsAllowed) return Fail("object ids are only meaningful in scenes and prefabs");
    if (!id.is_number_integer()) return Fail("expected an object id, got " + DescribeJson(id));
    // Path and note are copied because the scopes that set them will have ended by the time the
    // reference is resolved.
    m_pending.push_back({id.get<long long>(), m_path, m_note, std::move(resolve)});
    return true;
}

bool ReadContext::ResolveIdReferences(const std::function<Object*(long long id)>& lookup) {
    std::string saved = m_path, savedNote = m_note;
    // Each reference brings back its own path and note, so a failure inside a resolver names the
    // place where the id was written. Resolvers must not queue further references: growing the
    // list would invalidate this loop.
    for (Pending& p : m_pending) {
        m_path = p.path;
        m_note = p.note;
        Object* o = lookup(p.id);
        if (!o) return Fail("no object or component with id " + std::to_string(p.id) + " in this file");
        if (!p.resolve(*o, *this)) return false;
    }
    m_pending.clear();
    m_path = saved;
    m_note = savedNote;
    return true;
}

Asset* ReadContext::LoadAsset(const Json& value) {
    if (!value.is_string()) {
        Fail("expected an asset path, got " + DescribeJson(value));
        return nullptr;
    }
    std::string error;
    Asset* a = Assets::LoadAny(value.get<std::string>(), &error);
    if (!a) Fail(error);
    return a;
}

std::string DescribeJson(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    // The parser stores 5 as unsigned and -5 as signed; authors see both as integers.
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    default:
        return "a value of another kind";
    }
}

} // namespace engine
