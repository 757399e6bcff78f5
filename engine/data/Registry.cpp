/*
 * Holds the process-wide table of registered types and the readers for number arrays and event
 * bindings that the field codecs share. Registration fills the table through Add, and lookups hand
 * out pointers to entries the table owns. ReadEventBindings uses those entries to check a
 * binding's type, method and arguments at once, then queues the object ids with the ReadContext. A
 * binding reaches its event only when those ids are resolved, so the registry entries and the
 * event must still be there then.
 */
#include "engine/data/Registry.h"

#include <algorithm>
#include <cassert>
#include <cxxabi.h>
#include <map>

#include "engine/scene/Debug.h"

namespace engine {

namespace {
struct Types {
    // The transparent comparison lets Find search with a string_view without building a string.
    // The map's order also makes All list the types by name.
    std::map<std::string, std::unique_ptr<TypeEntry>, std::less<>> byName;
};
Types& All_() {
    static auto* t = new Types(); // lives for the process, past every object that looks a type up
    return *t;
}
} // namespace

// The result points into the fields vector, so it holds only until another field is added to the
// type.
const FieldEntry* TypeEntry::FindField(std::string_view n) const {
    for (const FieldEntry& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// The first method of that name wins. Each MethodInfo has its own allocation, so its address
// survives later additions to the vector; bindings depend on this because they keep a pointer to
// its bound part.
const MethodInfo* TypeEntry::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m->bound.name == n) return m.get();
    return nullptr;
}

TypeEntry* Registry::Find(std::string_view name) {
    auto& m = All_().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

TypeEntry* Registry::FindComponent(const ComponentType& type) {
    // Types are matched by the address of their ComponentType. Entries of other kinds leave that
    // pointer null and so cannot match.
    for (auto& [n, e] : All_().byName)
        if (e->componentType == &type) return e.get();
    return nullptr;
}

TypeEntry* Registry::FindAsset(std::type_index type) {
    for (auto& [n, e] : All_().byName)
        if (e->kind == TypeEntry::Kind::Asset && e->assetType == type) return e.get();
    return nullptr;
}

TypeEntry& Registry::Add(std::string name, TypeEntry::Kind kind) {
    // Indexing creates an empty slot for a new name, so a filled slot means that the name is
    // taken.
    auto& slot = All_().byName[name];
    if (slot) {
        Debug::LogError("type '" + name + "' is registered twice; the first registration stays");
        assert(!"type registered twice");
        static TypeEntry discard;
        // Where asserts are disabled, the caller still needs an entry to write its fields into. It
        // gets this one outside the table, emptied for each duplicate, so the first registration
        // is not altered.
        discard = TypeEntry{};
        return discard;
    }
    slot = std::make_unique<TypeEntry>();
    slot->name = std::move(name);
    slot->kind = kind;
    return *slot;
}

std::vector<const TypeEntry*> Registry::All() {
    std::vector<const TypeEntry*> out;
    for (auto& [n, e] : All_().byName)
        out.push_back(e.get());
    return out;
}

namespace detail {
std::string TypeLabel(const std::type_info& type) {
    // The registered name when there is one, else the demangled C++ name.
    for (auto& [n, e] : All_().byName)
        if (e->componentType && e->componentType->type == std::type_index(type)) return n;
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts null.
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : type.name();
    std::free(d);
    // Drops the namespace: "engine::Spring" becomes "Spring".
    if (auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
    return s;
}
} // namespace detail

// The out array needs room for n floats, or n + 1 with optionalLast. When the optional number is
// absent its place is left untouched, so the caller's preset stands: the colour reader passes n =
// 3 with alpha preset to 1, and [1, 0, 0] stays opaque. On failure, the numbers before the bad one
// have already been written.
bool ReadNumbers(const Json& j, float* out, std::size_t n, ReadContext& ctx, bool optionalLast) {
    bool sizeOk = j.is_array() && (j.size() == n || (optionalLast && j.size() == n + 1));
    if (!sizeOk) {
        std::string want =
            std::to_string(n) + (optionalLast ? " or " + std::to_string(n + 1) : std::string());
        std::string got = j.is_array() ? "an array of " + std::to_string(j.size()) : DescribeJson(j);
        return ctx.Fail("expected an array of " + want + " numbers, got " + got);
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        // IsFloatNumber also refuses values that are not numbers, so the kind is tested first to
        // give the two failures different messages.
        if (!j[i].is_number()) {
            ReadContext::Scope s(ctx, i);
            return ctx.Fail("expected a number, got " + DescribeJson(j[i]));
        }
        if (!IsFloatNumber(j[i])) {
            ReadContext::Scope s(ctx, i);
            return ctx.Fail("a number beyond the range of a float: " + j[i].dump());
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

namespace {
const char* KindLabel(ArgKind k) {
    switch (k) {
    case ArgKind::Bool:
        return "true or false";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::String:
        return "a string";
    case ArgKind::Object:
        return "an object id";
    }
    return "?";
}
} // namespace

// Handles each binding in two steps: everything that can be checked from the JSON and the registry
// is checked now, and the rest waits in queued references. A false return leaves earlier bindings
// of the array queued, so the caller has to give up the read.
bool ReadEventBindings(const Json& j, ReadContext& ctx,
                       const std::function<void(ObjectHandle, const BoundMethod*, std::vector<BindingValue>,
                                                bool passEventArgs)>& add,
                       std::size_t eventObjects) {
    if (!j.is_array()) return ctx.Fail("expected an array of bindings, got " + DescribeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& b = j[i];
        if (!b.is_object()) return ctx.Fail("expected a binding object, got " + DescribeJson(b));
        // Unknown keys are refused so that a slip such as "arg" for "args" is reported instead of
        // binding without arguments.
        for (auto it = b.begin(); it != b.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "component" && k != "method" && k != "args") {
                ReadContext::Scope s(ctx, k);
                return ctx.Fail("unknown field '" + k + "' of a binding");
            }
        }
        for (const char* required : {"target", "component", "method"})
            if (!b.contains(required)) return ctx.Fail(std::string("a binding needs '") + required + "'");
        const Json& comp = b["component"];
        const Json& meth = b["method"];
        TypeEntry* type = nullptr;
        {
            ReadContext::Scope s(ctx, "component");
            if (!comp.is_string()) return ctx.Fail("expected a type name, got " + DescribeJson(comp));
            type = Registry::Find(comp.get<std::string>());
            // Asset types have no pick function, so they are turned down here along with unknown
            // names.
            if (!type || !type->pick)
                return ctx.Fail("unknown component type '" + comp.get<std::string>() + "'");
        }
        const MethodInfo* method = nullptr;
        {
            ReadContext::Scope s(ctx, "method");
            if (!meth.is_string()) return ctx.Fail("expected a method name, got " + DescribeJson(meth));
            method = type->FindMethod(meth.get<std::string>());
            if (!method)
                return ctx.Fail(type->name + " has no bindable method '" + meth.get<std::string>() + "'");
        }
        std::vector<BindingValue> values;
        // Position in values and id of each object argument, to be filled in once the objects
        // exist.
        std::vector<std::pair<std::size_t, long long>> objectArgs;
        bool passEventArgs = false;
        {
            ReadContext::Scope s(ctx, "args");
            // Stands in for a missing "args", which therefore means the same as an empty array; it
            // is declared here so that the reference below stays valid.
            Json none = Json::array();
            const Json& args = b.contains("args") ? b["args"] : none;
            if (!args.is_array())
                return ctx.Fail("expected an array of arguments, got " + DescribeJson(args));
            // A method that asks for the event's objects first gets them, then the authored arguments.
            if (eventObjects > 0 && args.size() + eventObjects == method->args.size()) {
                // For an event with 1 object and a method taking (object, int), the authored [5]
                // gives 1 + 1 == 2 and the first parameter is an object, so the event's object is
                // passed and 5 is checked against the second parameter. If the first parameter
                // were an int, nothing would be skipped and the count check below would fail with
                // 1 against 2.
                passEventArgs = std::all_of(method->args.begin(), method->args.begin() + long(eventObjects),
                                            [](ArgKind k) { return k == ArgKind::Object; });
            }
            std::size_t skipped = passEventArgs ? eventObjects : 0;
            if (args.size() + skipped != method->args.size())
                return ctx.Fail(type->name + "." + method->bound.name + " takes " +
                                std::to_string(method->args.size()) + " argument(s), got " +
                                std::to_string(args.size()));
            for (std::size_t a = 0; a < args.size(); ++a) {
                ReadContext::Scope as(ctx, a);
                const Json& v = args[a];
                ArgKind want = method->args[a + skipped];
                bool ok = false;
                switch (want) {
                case ArgKind::Bool:
                    if ((ok = v.is_boolean())) values.emplace_back(v.get<bool>());
                    break;
                case ArgKind::Int:
                    // The kind is tested before get, which would throw on a string. The range is
                    // compared as long long, so 2147483648 is refused rather than wrapped. A
                    // literal such as 3.0 is refused too, because it parses as a floating-point
                    // number.
                    if ((ok = v.is_number_integer() &&
                              v.get<long long>() >= std::numeric_limits<int>::min() &&
                              v.get<long long>() <= std::numeric_limits<int>::max()))
                        values.emplace_back(v.get<int>());
                    break;
                case ArgKind::Float:
                    if (v.is_number() && !IsFloatNumber(v))
                        return ctx.Fail("a number beyond the range of a float: " + v.dump());
                    // Integers are accepted here as well, so 3 may be written for a float
                    // parameter.
                    if ((ok = v.is_number())) values.emplace_back(v.get<float>());
                    break;
                case ArgKind::String:
                    if ((ok = v.is_string())) values.emplace_back(v.get<std::string>());
                    break;
                case ArgKind::Object:
                    if ((ok = v.is_number_integer() || v.is_null())) {
                        // An empty handle holds the position, so later arguments keep their index.
                        // For null it is the final value; for an id it is replaced on resolution.
                        values.emplace_back(ObjectHandle{});
                        if (v.is_number_integer()) objectArgs.emplace_back(a, v.get<long long>());
                    }
                    break;
                }
                if (!ok)
                    return ctx.Fail(std::string("expected ") + KindLabel(want) + ", got " + DescribeJson(v));
            }
        }
        ReadContext::Scope s(ctx, "target");
        // The binding is added once its target (and any object arguments) exist; additions keep file order
        // because references are resolved in the order they were written.
        auto shared = std::make_shared<std::vector<BindingValue>>(std::move(values));
        auto remaining = std::make_shared<std::size_t>(objectArgs.size());
        // Argument ids must be queued ahead of the target: references resolve in order, so the
        // list is complete when the target's callback copies it.
        for (auto [index, id] : objectArgs) {
            Json idJson = id;
            std::size_t slot = index;
            if (!ctx.AddIdReference(idJson, [shared, slot](Object& o, ReadContext&) {
                    (*shared)[slot] = o.handle();
                    return true;
                }))
                return false;
        }
        // The callback holds its own copy of add, but whatever add refers to must stay in place
        // until the ids are resolved.
        if (!ctx.AddIdReference(b["target"],
                                [type, method, shared, add, passEventArgs](Object& named, ReadContext& c) {
                                    // The id may name the component itself, its game object or
                                    // another component on that object; pick finds the one of the
                                    // wanted type.
                                    Object* target = type->pick(named);
                                    if (!target)
                                        return c.Fail("the object with this id has no " + type->name);
                                    add(target->handle(), &method->bound, *shared, passEventArgs);
                                    return true;
                                }))
            return false;
    }
    return true;
}

} // namespace engine
