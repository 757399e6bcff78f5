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
    std::string allowed;
    for (const auto& [name, value] : names)
        allowed += (allowed.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return ctx.Fail("expected one of " + allowed + ", got " +
                    (j.is_string() ? "\"" + j.get<std::string>() + "\"" : DescribeJson(j)));
}

} // namespace engine::detail
