#pragma once
// The registry of authored types: every component, data asset and nested record that scene files may name,
// with its authored fields and the methods that scene events may bind. Each class registers once, next to its
// definition in its .cpp, in a function of a few lines that its module's Register...Types() calls (both are
// declared in the module's ...Types.h; the program makes the calls at start-up, see engine/RegisterTypes.h):
//
//     void detail::RegisterSpring() {
//         engine::Register<Spring>("Spring")
//             .Field("force", &Spring::force)
//             .Field("target", &Spring::target)   // Ref<Transform>: an object id in the file
//             .Field("clip", &Spring::clip)       // Ref<AudioClip>: an asset path
//             .Method("Bounce", &Spring::Bounce); // bindable from a scene event, with authored arguments
//     }
//
// Fields not listed keep their constructor defaults when a file is read, and are not copied by Instantiate.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReadContext.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class ArgKind { Bool, Int, Float, String, Object };

struct MethodInfo {
    BoundMethod bound;
    std::vector<ArgKind> args;
    std::unique_ptr<char[]> storage; // the member pointer that bound.method points at
};

struct FieldEntry {
    std::string name;
    std::function<bool(Object& target, const Json& value, ReadContext& ctx)> read;
};

struct TypeEntry {
    enum class Kind { Component, Asset, Methods };
    std::string name;
    Kind kind = Kind::Component;
    ComponentType* componentType = nullptr;            // components
    std::unique_ptr<Asset> (*createAsset)() = nullptr; // data assets
    // Data assets: the class, and the copy of every value from a freshly read asset of it into the cached one
    // (a live reload); null for a class that cannot be copied.
    std::type_index assetType = typeid(void);
    void (*assignAsset)(Asset& to, const Asset& from) = nullptr;
    // The object of this type that an id names: the component itself, or one found on the named object.
    Object* (*pick)(Object& named) = nullptr;
    std::vector<FieldEntry> fields;
    std::vector<std::unique_ptr<MethodInfo>> methods;

    const FieldEntry* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

class Registry {
public:
    static TypeEntry* Find(std::string_view name);
    static TypeEntry* FindComponent(const ComponentType& type);
    // The data asset type registered for this class, or null.
    static TypeEntry* FindAsset(std::type_index type);
    // Adds a type under its name; a second registration of a name is a programming error (asserts, and the
    // first one stays).
    static TypeEntry& Add(std::string name, TypeEntry::Kind kind);
    static std::vector<const TypeEntry*> All();
};

// ---- how a field's value is read from JSON and how the references inside it are remapped ----

// Any class without a codec of its own is a nested record whose fields were registered with RegisterStruct.
template <class T, class Enable = void> struct FieldCodec;

// Fields of a nested record (a row of a table) are registered like a component's.
template <class S> struct StructFields {
    struct Entry {
        std::string name;
        std::function<bool(S& target, const Json& value, ReadContext& ctx)> read;
        std::function<void(S& target, const RefRemap& remap)> remap;
    };
    static std::vector<Entry>& entries() {
        static std::vector<Entry> e;
        return e;
    }
    static inline const char* name = "record";
};

template <> struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + DescribeJson(j));
        out = j.get<bool>();
        return true;
    }
    static void Remap(bool&, const RefRemap&) {}
};

template <class I> struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool Read(const Json& j, I& out, ReadContext& ctx) {
        if (!j.is_number_integer()) return ctx.Fail("expected an integer, got " + DescribeJson(j));
        bool fits = j.is_number_unsigned()
                        ? j.get<unsigned long long>() <=
                              static_cast<unsigned long long>(std::numeric_limits<I>::max())
                        : (j.get<long long>() >= static_cast<long long>(std::numeric_limits<I>::min()) &&
                           (j.get<long long>() < 0 ||
                            static_cast<unsigned long long>(j.get<long long>()) <=
                                static_cast<unsigned long long>(std::numeric_limits<I>::max())));
        if (!fits) return ctx.Fail("integer out of range");
        out = j.is_number_unsigned() ? static_cast<I>(j.get<unsigned long long>())
                                     : static_cast<I>(j.get<long long>());
        return true;
    }
    static void Remap(I&, const RefRemap&) {}
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        std::underlying_type_t<E> v{};
        if (!FieldCodec<std::underlying_type_t<E>>::Read(j, v, ctx)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static void Remap(E&, const RefRemap&) {}
};

template <class F> struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(const Json& j, F& out, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("expected a number, got " + DescribeJson(j));
        // Past the type's range the number would silently become infinity.
        if constexpr (std::is_same_v<F, float>)
            if (!IsFloatNumber(j)) return ctx.Fail("a number beyond the range of a float: " + j.dump());
        out = j.get<F>();
        return true;
    }
    static void Remap(F&, const RefRemap&) {}
};

template <> struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a string, got " + DescribeJson(j));
        out = j.get<std::string>();
        return true;
    }
    static void Remap(std::string&, const RefRemap&) {}
};

// Reads an array of exactly n numbers (or n or n+1 for 'optionalLast').
bool ReadNumbers(const Json& j, float* out, std::size_t n, ReadContext& ctx, bool optionalLast = false);

template <> struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& v, ReadContext& ctx) { return ReadNumbers(j, &v.x, 2, ctx); }
    static void Remap(Vector2&, const RefRemap&) {}
};
template <> struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& v, ReadContext& ctx) { return ReadNumbers(j, &v.x, 3, ctx); }
    static void Remap(Vector3&, const RefRemap&) {}
};
// Rotations are authored as Euler angles in degrees [x, y, z].
template <> struct FieldCodec<Quaternion> {
    static bool Read(const Json& j, Quaternion& q, ReadContext& ctx) {
        float e[3];
        if (!ReadNumbers(j, e, 3, ctx)) return false;
        q = Quaternion::Euler(e[0], e[1], e[2]);
        return true;
    }
    static void Remap(Quaternion&, const RefRemap&) {}
};
// Colours: [r, g, b] or [r, g, b, a], components 0..1.
template <> struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& c, ReadContext& ctx) {
        float v[4] = {1, 1, 1, 1};
        if (!ReadNumbers(j, v, 3, ctx, true)) return false;
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static void Remap(Color&, const RefRemap&) {}
};

namespace detail {
template <class T> T* Pick(Object& named) {
    if (T* t = dynamic_cast<T*>(&named)) return t;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(&named)) return &c->gameObject();
    } else if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(&named)) return go->GetComponent<T>();
        if (auto* c = dynamic_cast<Component*>(&named)) return c->gameObject().GetComponent<T>();
    }
    return nullptr;
}
std::string TypeLabel(const std::type_info& type);
} // namespace detail

// An object reference: an id of the same file (scene objects and components), an asset path (assets, and
// prefabs for Ref<GameObject>), or null.
template <class T> struct FieldCodec<Ref<T>> {
    static constexpr bool k_byId = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;
    static constexpr bool k_byPath = std::is_same_v<T, GameObject> || std::is_base_of_v<Asset, T>;

    static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (j.is_number_integer()) {
            if constexpr (k_byId) {
                return ctx.AddIdReference(j, [&out](Object& named, ReadContext& c) {
                    T* t = detail::Pick<T>(named);
                    if (!t) return c.Fail("the object with this id has no " + detail::TypeLabel(typeid(T)));
                    out = t;
                    return true;
                });
            } else {
                return ctx.Fail("expected an asset path, got an object id");
            }
        }
        if (j.is_string()) {
            if constexpr (k_byPath) {
                Asset* a = ctx.LoadAsset(j);
                if (!a) return false;
                if constexpr (std::is_same_v<T, GameObject>) {
                    auto* prefab = dynamic_cast<Prefab*>(a);
                    if (!prefab) return ctx.Fail("'" + a->path() + "' is not a prefab");
                    out = &prefab->root();
                } else {
                    T* t = dynamic_cast<T*>(a);
                    if (!t) return ctx.Fail("'" + a->path() + "' is not a " + detail::TypeLabel(typeid(T)));
                    out = t;
                }
                return true;
            } else {
                return ctx.Fail("expected an object id, got a path");
            }
        }
        return ctx.Fail(std::string("expected ") + (k_byId ? "an object id" : "an asset path") +
                        " or null, got " + DescribeJson(j));
    }
    static void Remap(Ref<T>& r, const RefRemap& remap) { r.setHandle(remap.Map(r.handle())); }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array, got " + DescribeJson(j));
        out.clear();
        out.resize(j.size()); // sized first: id references keep pointers to the elements
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            if (!FieldCodec<T>::Read(j[i], out[i], ctx)) return false;
        }
        return true;
    }
    static void Remap(std::vector<T>& v, const RefRemap& remap) {
        for (T& e : v)
            FieldCodec<T>::Remap(e, remap);
    }
};

// Event bindings: [{"target": id, "component": "Type", "method": "Name", "args": [...]}, ...]
// An event that carries 'eventObjects' scene objects (a PlayerEvent's player) binds a method whose
// parameters are those objects followed by the authored arguments, or a method of the authored arguments
// alone: a binding whose method takes eventObjects more object parameters than it has authored arguments
// receives the event's objects first ('passEventArgs').
bool ReadEventBindings(const Json& j, ReadContext& ctx,
                       const std::function<void(ObjectHandle, const BoundMethod*, std::vector<BindingValue>,
                                                bool passEventArgs)>& add,
                       std::size_t eventObjects = 0);

template <class... A> struct FieldCodec<Event<A...>> {
    static constexpr std::size_t k_eventObjects =
        (std::is_base_of_v<Object, std::remove_cvref_t<A>> && ...) ? sizeof...(A) : 0;
    static bool Read(const Json& j, Event<A...>& ev, ReadContext& ctx) {
        ev.RemoveAllListeners();
        return ReadEventBindings(
            j, ctx,
            [&ev](ObjectHandle target, const BoundMethod* m, std::vector<BindingValue> args, bool pass) {
                ev.AddBinding(target, m, std::move(args), pass);
            },
            k_eventObjects);
    }
    static void Remap(Event<A...>& ev, const RefRemap& remap) { ev.Remap(remap); }
};

template <class S, class Enable> struct FieldCodec {
    static_assert(std::is_class_v<S>, "no reader for this field type");
    static bool Read(const Json& j, S& out, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected an object, got " + DescribeJson(j));
        auto& fields = StructFields<S>::entries();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope s(ctx, it.key());
            auto f =
                std::find_if(fields.begin(), fields.end(), [&](const auto& e) { return e.name == it.key(); });
            if (f == fields.end())
                return ctx.Fail("unknown field '" + it.key() + "' of " + StructFields<S>::name);
            if (!f->read(out, it.value(), ctx)) return false;
        }
        return true;
    }
    static void Remap(S& v, const RefRemap& remap) {
        for (auto& e : StructFields<S>::entries())
            e.remap(v, remap);
    }
};

// ---- registration ----

namespace detail {

template <class P> constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else
        return ArgKind::Object;
}

template <class P> decltype(auto) ArgCast(const BindingValue& v) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, bool>)
        return std::get<bool>(v);
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return static_cast<D>(std::get<int>(v));
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(std::get<float>(v));
    else if constexpr (std::is_same_v<D, std::string>)
        return std::get<std::string>(v);
    else if constexpr (std::is_same_v<D, std::string_view>)
        return std::string_view(std::get<std::string>(v));
    else if constexpr (std::is_pointer_v<D>)
        return dynamic_cast<D>(Object::Resolve(std::get<ObjectHandle>(v)));
    else
        return D::Cast(Ref<Object>(Object::Resolve(std::get<ObjectHandle>(v)))); // Ref<U>
}

// An event's object handed to an object parameter (a pointer or a Ref); other kinds never receive one (the
// loader checked), they only need to compile.
template <class P> std::remove_cvref_t<P> EventArgCast(Object* o) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_pointer_v<D>)
        return dynamic_cast<D>(o);
    else if constexpr (requires { D::Cast(Ref<Object>(o)); })
        return D::Cast(Ref<Object>(o));
    else
        return D{};
}

template <class T, class Ptr, class... P> struct MethodThunk {
    static void Invoke(Object& target, const std::vector<BindingValue>& args, const void* m) {
        T* t = dynamic_cast<T*>(&target);
        if (!t) return;
        Ptr p = *static_cast<const Ptr*>(m);
        Call(t, p, args, std::index_sequence_for<P...>{});
    }
    static void InvokeWith(Object& target, Object* const* leading, std::size_t n,
                           const std::vector<BindingValue>& args, const void* m) {
        T* t = dynamic_cast<T*>(&target);
        if (!t) return;
        Ptr p = *static_cast<const Ptr*>(m);
        CallWith(t, p, leading, n, args, std::index_sequence_for<P...>{});
    }
    template <std::size_t... I>
    static void Call(T* t, Ptr p, const std::vector<BindingValue>& args, std::index_sequence<I...>) {
        (t->*p)(ArgCast<P>(args[I])...);
    }
    template <std::size_t... I>
    static void CallWith(T* t, Ptr p, Object* const* leading, std::size_t n,
                         const std::vector<BindingValue>& args, std::index_sequence<I...>) {
        (t->*p)((I < n ? EventArgCast<P>(leading[I]) : std::remove_cvref_t<P>(ArgCast<P>(args[I - n])))...);
    }
};

} // namespace detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeEntry& e) : m_entry(&e) {}

    // An authored field. The member may be declared in a base class of T.
    template <class F, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, F C::*member) {
        F T::*mp = member;
        m_entry->fields.push_back({name, [mp](Object& o, const Json& j, ReadContext& ctx) {
                                       return FieldCodec<F>::Read(j, static_cast<T&>(o).*mp, ctx);
                                   }});
        if constexpr (std::is_base_of_v<Component, T>) {
            ComponentType* ct = m_entry->componentType;
            ct->copyFields.push_back([mp](Component& d, const Component& s) {
                static_cast<T&>(d).*mp = static_cast<const T&>(s).*mp;
            });
            ct->remapFields.push_back(
                [mp](Component& c, const RefRemap& r) { FieldCodec<F>::Remap(static_cast<T&>(c).*mp, r); });
        }
        return *this;
    }

    // A method that scene events may bind, with arguments authored in the binding.
    template <class C, class... P>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)(P...)) {
        return AddMethod<void (C::*)(P...), C, P...>(std::move(name), method);
    }
    template <class C, class... P>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)(P...) const) {
        return AddMethod<void (C::*)(P...) const, C, P...>(std::move(name), method);
    }

    // Lets a base class add the fields and methods it authors: `.Apply(&EntityState<Player>::Authored<T>)`.
    template <class Fn> TypeBuilder& Apply(Fn&& fn) {
        fn(*this);
        return *this;
    }

    TypeEntry& entry() const { return *m_entry; }

private:
    template <class Ptr, class C, class... P> TypeBuilder& AddMethod(std::string name, Ptr method) {
        auto info = std::make_unique<MethodInfo>();
        info->storage = std::make_unique<char[]>(sizeof(Ptr));
        std::memcpy(info->storage.get(), &method, sizeof(Ptr));
        info->bound.name = std::move(name);
        info->bound.method = info->storage.get();
        info->bound.invoke = &detail::MethodThunk<C, Ptr, P...>::Invoke;
        info->bound.invokeWith = &detail::MethodThunk<C, Ptr, P...>::InvokeWith;
        info->args = {detail::ArgKindOf<P>()...};
        m_entry->methods.push_back(std::move(info));
        return *this;
    }

    TypeEntry* m_entry;
};

// Registers a component type, a data asset type, or (for GameObject) just bindable methods.
template <class T> TypeBuilder<T> Register(std::string name) {
    if constexpr (std::is_base_of_v<Component, T>) {
        TypeEntry& e = Registry::Add(name, TypeEntry::Kind::Component);
        ComponentType& ct = ComponentType::Of<T>();
        ct.name = name;
        ct.registered = true;
        e.componentType = &ct;
        e.pick = [](Object& named) -> Object* { return detail::Pick<T>(named); };
        return TypeBuilder<T>(e);
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        TypeEntry& e = Registry::Add(name, TypeEntry::Kind::Asset);
        e.createAsset = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
        e.assetType = typeid(T);
        if constexpr (std::is_copy_assignable_v<T>)
            e.assignAsset = [](Asset& to, const Asset& from) {
                static_cast<T&>(to) = static_cast<const T&>(from);
            };
        return TypeBuilder<T>(e);
    } else {
        static_assert(std::is_same_v<T, GameObject>, "register components, assets, or GameObject's methods");
        TypeEntry& e = Registry::Add(name, TypeEntry::Kind::Methods);
        e.pick = [](Object& named) -> Object* { return detail::Pick<GameObject>(named); };
        return TypeBuilder<T>(e);
    }
}

// Registers the fields of a nested record type.
template <class S> class StructBuilder {
public:
    template <class F> StructBuilder& Field(std::string name, F S::*mp) {
        StructFields<S>::entries().push_back(
            {std::move(name),
             [mp](S& s, const Json& j, ReadContext& ctx) { return FieldCodec<F>::Read(j, s.*mp, ctx); },
             [mp](S& s, const RefRemap& r) { FieldCodec<F>::Remap(s.*mp, r); }});
        return *this;
    }
};
template <class S> StructBuilder<S> RegisterStruct(const char* name) {
    StructFields<S>::name = name;
    return {};
}

} // namespace engine
