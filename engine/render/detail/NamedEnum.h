#pragma once
// Enums authored by name in scene and asset files ("mode": "lit") rather than by number. A .cpp that
// registers a field of enum type E specialises FieldCodec<E> with ReadNamedEnum before its registration.
#include <string>
#include <utility>

#include "engine/data/ReadContext.h"

namespace engine::detail {

template <class E, std::size_t N>
bool ReadNamedEnum(const Json& j, E& out, ReadContext& ctx, const std::pair<const char*, E> (&names)[N]) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const auto& [name, value] : names)
            if (s == name) {
                out = value;
                return true;
            }
    }
    // Built by appending: GCC 12 misreads `"\"" + std::string(...)` at -O2 as overlapping copies
    // (-Wrestrict) once it is inlined into every enum's reader.
    std::string message = "expected one of ";
    bool first = true;
    for (const auto& [name, value] : names) {
        message += first ? "\"" : ", \"";
        message += name;
        message += '"';
        first = false;
    }
    message += ", got ";
    if (j.is_string()) {
        message += '"';
        message += j.get_ref<const std::string&>();
        message += '"';
    } else {
        message += DescribeJson(j);
    }
    return ctx.Fail(message);
}

} // namespace engine::detail
