#include "engine/data/SceneLoader.h"

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Registry.h"

namespace engine {

namespace {

// Marks "no id given". ReadId rejects negative numbers, so an authored id cannot collide with it.
constexpr long long k_noId = -1;

// Rejects misspelt fields instead of ignoring them: with "positon" in a transform, the object
// would otherwise load at its default place without a word. The key is pushed as a scope first so
// the message's path ends at the offending field.
bool OnlyKeys(const Json& obj, std::initializer_list<const char*> keys, const char* what, ReadContext& ctx) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys)
            known = known || it.key() == k;
        if (!known) {
            ReadContext::Scope s(ctx, it.key());
            return ctx.Fail("unknown field '" + it.key() + "' of " + what);
        }
    }
    return true;
}

// A missing id is fine and leaves k_noId, so callers must test for that before using the value as
// a map key. The id is set on entry, which lets callers pass an uninitialised variable.
bool ReadId(const Json& obj, long long& id, ReadContext& ctx) {
    id = k_noId;
    if (!obj.contains("id")) return true;
    ReadContext::Scope s(ctx, "id");
    const Json& j = obj["id"];
    // An unsigned value too large for long long turns negative in the conversion, so this test
    // turns it away as well.
    if (!j.is_number_integer() || j.get<long long>() < 0)
        return ctx.Fail("expected a non-negative integer id, got " + DescribeJson(j));
    id = j.get<long long>();
    return true;
}

// Reads the parts a transform value lists over the transform's current pose.
bool ReadTransform(const Json& t, Transform& tr, ReadContext& ctx) {
    if (!t.is_object()) return ctx.Fail("expected an object, got " + DescribeJson(t));
    if (!OnlyKeys(t, {"position", "rotation", "scale"}, "a transform", ctx)) return false;
    Vector3 p = tr.localPosition(), sc = tr.localScale();
    Quaternion r = tr.localRotation();
    if (t.contains("position")) {
        ReadContext::Scope f(ctx, "position");
        if (!FieldCodec<Vector3>::Read(t["position"], p, ctx)) return false;
    }
    if (t.contains("rotation")) {
        ReadContext::Scope f(ctx, "rotation");
        if (!FieldCodec<Quaternion>::Read(t["rotation"], r, ctx)) return false;
    }
    if (t.contains("scale")) {
        ReadContext::Scope f(ctx, "scale");
        if (!FieldCodec<Vector3>::Read(t["scale"], sc, ctx)) return false;
    }
    tr.SetLocalPose(p, r, sc);
    return true;
}

// An object's own authored fields, besides its id, children and components.
constexpr const char* k_headerFields[] = {"name", "tag", "layer", "active", "transform"};

bool IsHeaderField(std::string_view key) {
    for (const char* f : k_headerFields)
        if (key == f) return true;
    return false;
}

// One of the header fields; the caller has entered the value's place in the path.
bool ReadHeaderField(std::string_view key, const Json& value, GameObject& go, ReadContext& ctx) {
    if (key == "name") return FieldCodec<std::string>::Read(value, go.name, ctx);
    if (key == "tag") {
        if (!FieldCodec<std::string>::Read(value, go.tag, ctx)) return false;
        if (go.tag.empty()) return ctx.Fail("a tag cannot be empty (untagged objects use \"Untagged\")");
        return true;
    }
    if (key == "layer") {
        if (!FieldCodec<int>::Read(value, go.layer, ctx)) return false;
        if (go.layer < 0 || go.layer > 31) return ctx.Fail("a layer is between 0 and 31");
        return true;
    }
    if (key == "active") {
        bool active = true;
        if (!FieldCodec<bool>::Read(value, active, ctx)) return false;
        go.SetActive(active);
        return true;
    }
    return ReadTransform(value, go.transform(), ctx);
}

// Name, tag, layer, active flag and transform: shared by plain objects and prefab instances (as overrides of
// the instance's root).
bool ReadObjectHeader(const Json& o, GameObject& go, ReadContext& ctx) {
    for (const char* key : k_headerFields) {
        if (!o.contains(key)) continue;
        ReadContext::Scope s(ctx, key);
        if (!ReadHeaderField(key, o[key], go, ctx)) return false;
    }
    return true;
}

// Whether a component's type authors a field of this name ("enabled" for behaviours).
bool CheckComponentField(const TypeEntry& entry, Component& comp, std::string_view key, ReadContext& ctx) {
    if (key == "enabled") {
        if (!dynamic_cast<Behaviour*>(&comp)) return ctx.Fail(entry.name + " has no enabled flag");
        return true;
    }
    if (!entry.FindField(key)) return ctx.Fail("unknown field '" + std::string(key) + "' of " + entry.name);
    return true;
}

// A field CheckComponentField accepted; the caller has entered the value's place in the path.
bool ReadComponentField(const TypeEntry& entry, Component& comp, std::string_view key, const Json& value,
                        ReadContext& ctx) {
    if (key == "enabled") {
        bool enabled = true;
        if (!FieldCodec<bool>::Read(value, enabled, ctx)) return false;
        static_cast<Behaviour&>(comp).setEnabled(enabled);
        return true;
    }
    return entry.FindField(key)->read(comp, value, ctx);
}

bool ReadComponent(const Json& c, GameObject& go, std::unordered_map<long long, Object*>& ids,
                   ReadContext& ctx) {
    if (!c.is_object()) return ctx.Fail("expected a component object, got " + DescribeJson(c));
    if (!c.contains("type")) return ctx.Fail("a component needs a 'type'");
    const Json& typeJson = c["type"];
    TypeEntry* entry = nullptr;
    {
        ReadContext::Scope s(ctx, "type");
        if (!typeJson.is_string()) return ctx.Fail("expected a type name, got " + DescribeJson(typeJson));
        const std::string& name = typeJson.get_ref<const std::string&>();
        if (name == "Transform") return ctx.Fail("the transform is authored under the object's 'transform'");
        entry = Registry::Find(name);
        if (!entry || entry->kind != TypeEntry::Kind::Component)
            return ctx.Fail("unknown component type '" + name + "'");
    }
    long long id = k_noId;
    if (!ReadId(c, id, ctx)) return false;
    Component& comp = go.AddComponent(*entry->componentType);
    if (id != k_noId) ids[id] = &comp;
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "id") continue;
        ReadContext::Scope s(ctx, key);
        if (!CheckComponentField(*entry, comp, key, ctx)) return false;
        if (!ReadComponentField(*entry, comp, key, it.value(), ctx)) return false;
    }
    return true;
}

// ---- prefab instances: overrides of the objects inside ----

// The counterpart in 'copy' of an object or component of the hierarchy under 'original', found at the same
// place by child and component indices. Instantiate keeps both orders, and what a file adds to an instance
// (children, components) comes after the prefab's own, so the prefab's places hold in every instance.
Object* Counterpart(const GameObject& original, GameObject& copy, Object& inOriginal) {
    auto* go = dynamic_cast<GameObject*>(&inOriginal);
    std::size_t componentIndex = 0;
    if (!go) {
        auto* c = dynamic_cast<Component*>(&inOriginal);
        if (!c) return nullptr;
        go = &c->gameObject();
        while (componentIndex < go->componentCount() && &go->componentAt(componentIndex) != c)
            ++componentIndex;
    }
    std::vector<int> childIndices; // from the object up to the original's root
    for (const Transform* t = &go->transform(); t != &original.transform(); t = t->parent()) {
        const Transform* parent = t->parent();
        if (!parent) return nullptr;
        int index = 0;
        while (index < parent->childCount() && parent->GetChild(index) != t)
            ++index;
        childIndices.push_back(index);
    }
    GameObject* at = &copy;
    for (auto it = childIndices.rbegin(); it != childIndices.rend(); ++it) {
        if (*it >= at->transform().childCount()) return nullptr;
        at = &at->transform().GetChild(*it)->gameObject();
    }
    if (go == &inOriginal) return at;
    return componentIndex < at->componentCount() ? &at->componentAt(componentIndex) : nullptr;
}

// What an override's "object" names in the instance, and how messages call it.
struct OverrideTarget {
    GameObject* object = nullptr;
    Component* component = nullptr; // when the id names a component
    std::string description;
};

// "object": an id of the prefab's file, or a list of ids that goes down through nested instances ([5, 3]:
// object 3 of the prefab that the prefab's object 5 instances). Without one, the instance's root.
bool ResolveOverrideObject(const Json& o, const Prefab& prefab, GameObject& instance, OverrideTarget& out,
                           ReadContext& ctx) {
    if (!o.contains("object")) {
        out.object = &instance;
        out.description = "the root ('" + prefab.root().name + "') of prefab '" + prefab.path() + "'";
        return true;
    }
    ReadContext::Scope s(ctx, "object");
    const Json& j = o["object"];
    std::vector<long long> steps;
    if (j.is_number_integer()) {
        steps.push_back(j.get<long long>());
    } else if (j.is_array() && !j.empty()) {
        for (std::size_t k = 0; k < j.size(); ++k) {
            ReadContext::Scope at(ctx, k);
            if (!j[k].is_number_integer())
                return ctx.Fail("expected an id of the prefab's file, got " + DescribeJson(j[k]));
            steps.push_back(j[k].get<long long>());
        }
    } else {
        return ctx.Fail("expected an id of the prefab's file, or a list of ids down through nested "
                        "prefab instances, got " +
                        DescribeJson(j));
    }
    const Prefab* scope = &prefab;
    GameObject* scopeRoot = &instance; // the instance's counterpart of scope's root
    Object* found = nullptr;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const long long id = steps[k];
        Object* inTemplate = scope->FindById(id);
        if (!inTemplate)
            return ctx.Fail("prefab '" + scope->path() + "' has no object or component with id " +
                            std::to_string(id));
        found = Counterpart(scope->root(), *scopeRoot, *inTemplate);
        if (!found)
            return ctx.Fail("object " + std::to_string(id) + " of prefab '" + scope->path() +
                            "' has no counterpart in this instance");
        if (k + 1 == steps.size()) break;
        const Prefab* inner = scope->InstanceById(id);
        if (!inner)
            return ctx.Fail("object " + std::to_string(id) + " of prefab '" + scope->path() +
                            "' is not a prefab instance, so the list of ids cannot go on into it");
        scope = inner;
        scopeRoot = static_cast<GameObject*>(found); // instances are objects, never components
    }
    out.component = dynamic_cast<Component*>(found);
    out.object = out.component ? &out.component->gameObject() : static_cast<GameObject*>(found);
    const std::string ids = j.dump();
    if (out.component)
        out.description = "component " + ids + " (" + out.component->type().name + " on '" +
                          out.object->name + "') of prefab '" + prefab.path() + "'";
    else
        out.description = "object " + ids + " ('" + out.object->name + "') of prefab '" + prefab.path() + "'";
    return true;
}

// One override: {"object": id, "component": "Type", "field": "name", "value": ...}. Without "component" the
// field is one of the object's own (name, tag, layer, active, transform). Every message names the object.
bool ApplyOverride(const Json& o, const Prefab& prefab, GameObject& instance,
                   std::set<std::pair<const Object*, std::string>>& overridden, ReadContext& ctx) {
    if (!o.is_object())
        return ctx.Fail("expected an override {\"object\": id, \"component\": type, \"field\": name, "
                        "\"value\": ...}, got " +
                        DescribeJson(o));
    if (!OnlyKeys(o, {"object", "component", "field", "value"}, "an override", ctx)) return false;
    OverrideTarget target;
    if (!ResolveOverrideObject(o, prefab, instance, target, ctx)) return false;
    ReadContext::Note note(ctx, "override of " + target.description);
    if (!o.contains("field")) return ctx.Fail("an override needs a 'field'");
    if (!o.contains("value")) return ctx.Fail("an override needs a 'value'");

    Component* comp = target.component;
    const TypeEntry* entry = comp ? Registry::FindComponent(comp->type()) : nullptr;
    if (o.contains("component")) {
        ReadContext::Scope s(ctx, "component");
        const Json& typeJson = o["component"];
        if (!typeJson.is_string())
            return ctx.Fail("expected a component type name, got " + DescribeJson(typeJson));
        const std::string& name = typeJson.get_ref<const std::string&>();
        if (name == "Transform")
            return ctx.Fail("the transform is overridden as the object's own field 'transform'");
        const TypeEntry* named = Registry::Find(name);
        if (!named || named->kind != TypeEntry::Kind::Component)
            return ctx.Fail("unknown component type '" + name + "'");
        if (comp && named != entry)
            return ctx.Fail("the id names a " + comp->type().name + ", not a " + name);
        for (std::size_t c = 1; !comp && c < target.object->componentCount(); ++c)
            if (&target.object->componentAt(c).type() == named->componentType)
                comp = &target.object->componentAt(c);
        if (!comp) return ctx.Fail("the object has no " + name);
        entry = named;
    }

    const Json& fieldJson = o["field"];
    {
        ReadContext::Scope s(ctx, "field");
        if (!fieldJson.is_string()) return ctx.Fail("expected a field name, got " + DescribeJson(fieldJson));
    }
    const std::string& field = fieldJson.get_ref<const std::string&>();
    {
        ReadContext::Scope s(ctx, "field");
        if (comp) {
            if (!entry) return ctx.Fail(comp->type().name + " has no authored fields");
            if (!CheckComponentField(*entry, *comp, field, ctx)) return false;
        } else if (!IsHeaderField(field)) {
            return ctx.Fail("unknown field '" + field +
                            "' of an object (its own are name, tag, layer, active and transform; a "
                            "component's field needs 'component')");
        }
        // A second reading would leave the first one's id references pointing into replaced values.
        if (!overridden.emplace(comp ? static_cast<const Object*>(comp) : target.object, field).second)
            return ctx.Fail("'" + field + "' is overridden twice on this " + (comp ? "component" : "object"));
    }
    ReadContext::Scope s(ctx, "value");
    if (comp) return ReadComponentField(*entry, *comp, field, o["value"], ctx);
    return ReadHeaderField(field, o["value"], *target.object, ctx);
}

bool ApplyOverrides(const Json& list, const Prefab& prefab, GameObject& instance, ReadContext& ctx) {
    ReadContext::Scope s(ctx, "overrides");
    if (!list.is_array()) return ctx.Fail("expected an array of overrides, got " + DescribeJson(list));
    std::set<std::pair<const Object*, std::string>> overridden;
    for (std::size_t k = 0; k < list.size(); ++k) {
        ReadContext::Scope at(ctx, k);
        if (!ApplyOverride(list[k], prefab, instance, overridden, ctx)) return false;
    }
    return true;
}

// Asks each component in turn and stops at the first complaint, since a load reports a single
// problem. The component puts its reason in the string and the object's name is added here.
bool CheckObject(const GameObject& go, const AuthoringScope& scope, ReadContext& ctx) {
    std::string problem;
    for (std::size_t c = 0; c < go.componentCount(); ++c) {
        if (go.componentAt(c).CheckAuthoring(scope, problem)) continue;
        return ctx.Fail("object '" + go.name + "': " + problem);
    }
    return true;
}

// The objects a prefab instance brought with it are not in the file's list: they are checked under the
// instance's entry, named by their path below it.
bool CheckPrefabChildren(const Transform& t, const std::unordered_set<const GameObject*>& listed,
                         const AuthoringScope& scope, ReadContext& ctx) {
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i)->gameObject();
        // A child with its own entry in the file is checked under that entry's index. Skipping it
        // here, with its subtree, avoids checking it twice and blaming the wrong entry.
        if (listed.count(&child)) continue;
        if (!CheckObject(child, scope, ctx)) return false;
        if (!CheckPrefabChildren(child.transform(), listed, scope, ctx)) return false;
    }
    return true;
}

// Pass 5: the components' own authoring requirements, on the finished world.
bool CheckAuthoring(const World& world, bool wholeScene, const std::vector<GameObject*>& made,
                    ReadContext& ctx) {
    const AuthoringScope scope{world, wholeScene};
    const std::unordered_set<const GameObject*> listed(made.begin(), made.end());
    for (std::size_t i = 0; i < made.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        if (!CheckObject(*made[i], scope, ctx)) return false;
        if (!CheckPrefabChildren(made[i]->transform(), listed, scope, ctx)) return false;
    }
    return true;
}

// Everything of a scene or prefab but the guard against what the JSON library throws.
std::unique_ptr<World> BuildWorld(const Json& doc, ReadContext& ctx, bool wholeScene, PrefabIds* idsOut);

} // namespace

// Fail returns false, so the expression gives true on success and records the message before
// giving false on failure.
bool SceneLoader::Parse(const std::string& text, Json& out, ReadContext& ctx) {
    std::string problem;
    return ParseJsonText(text, out, problem) || ctx.Fail(problem);
}

// Reads, parses and builds in turn, stopping at the first failure. ReadJsonFileText fills the
// error itself, while later failures are copied out of the context. The error pointer may be null
// here. The file is built with the default wholeScene of true; a caller that needs a prefab's
// checks has to use Build directly.
std::unique_ptr<World> SceneLoader::BuildFile(const std::string& path, std::string* error) {
    std::string display = Assets::DisplayPath(path);
    ReadContext ctx(display);
    std::string text;
    if (!ReadJsonFileText(path, display, text, error)) return nullptr;
    Json doc;
    if (!Parse(text, doc, ctx)) {
        if (error) *error = ctx.error();
        return nullptr;
    }
    auto world = Build(doc, ctx);
    if (!world && error) *error = ctx.error();
    return world;
}

std::unique_ptr<World> SceneLoader::Build(const Json& doc, ReadContext& ctx, bool wholeScene,
                                          PrefabIds* ids) {
    std::unique_ptr<World> world;
    std::string problem;
    if (!RunJsonReader([&] { return (world = BuildWorld(doc, ctx, wholeScene, ids)) != nullptr; }, problem)) {
        if (!problem.empty()) ctx.Fail(problem);
        return nullptr;
    }
    return world;
}

namespace {

// The top level of a file: {"objects": [...]} and nothing else.
bool CheckTopLevel(const Json& doc, ReadContext& ctx) {
    if (!doc.is_object())
        return ctx.Fail("expected an object {\"objects\": [...]} at the top level, got " + DescribeJson(doc));
    if (!OnlyKeys(doc, {"objects"}, "a scene", ctx)) return false;
    if (!doc.contains("objects")) return ctx.Fail("a scene or prefab needs an 'objects' array");
    return true;
}

// What the first passes learn of the file's objects before anything is made: their ids and hierarchy.
struct ObjectLayout {
    explicit ObjectLayout(std::size_t n) : parentOf(n, -1), objectIds(n, k_noId), childrenOf(n) {}

    std::unordered_map<long long, std::size_t> objectIndex; // an object's id to its place in the list
    std::unordered_map<long long, bool> seen;               // every id of the file, objects and components
    std::vector<long long> parentOf;                        // each object's parent's place; -1: a root
    std::vector<long long> objectIds;                       // each object's id, read once here
    std::vector<std::vector<std::size_t>> childrenOf;       // in the order the 'children' lists give
};

// Pass 1: each entry's shape and the ids of the objects and their components, each used once.
bool ReadIds(const Json& objects, ObjectLayout& layout, ReadContext& ctx) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& o = objects[i];
        if (!o.is_object()) return ctx.Fail("expected an object, got " + DescribeJson(o));
        if (!OnlyKeys(o,
                      {"id", "name", "tag", "layer", "active", "transform", "children", "components",
                       "prefab", "overrides"},
                      "an object", ctx))
            return false;
        if (o.contains("overrides") && !o.contains("prefab")) {
            ReadContext::Scope s(ctx, "overrides");
            return ctx.Fail("only a prefab instance (an object with a 'prefab') takes overrides");
        }
        long long& id = layout.objectIds[i];
        if (!ReadId(o, id, ctx)) return false;
        if (id != k_noId) {
            if (layout.seen.count(id)) {
                ReadContext::Scope s(ctx, "id");
                return ctx.Fail("id " + std::to_string(id) + " is used twice in this file");
            }
            layout.seen[id] = true;
            layout.objectIndex[id] = i;
        }
        if (o.contains("components")) {
            ReadContext::Scope s(ctx, "components");
            const Json& comps = o["components"];
            if (!comps.is_array())
                return ctx.Fail("expected an array of components, got " + DescribeJson(comps));
            for (std::size_t k = 0; k < comps.size(); ++k) {
                ReadContext::Scope cs(ctx, k);
                if (!comps[k].is_object()) continue; // reported when the component is read
                long long cid;
                if (!ReadId(comps[k], cid, ctx)) return false;
                if (cid == k_noId) continue;
                if (layout.seen.count(cid)) {
                    ReadContext::Scope s2(ctx, "id");
                    return ctx.Fail("id " + std::to_string(cid) + " is used twice in this file");
                }
                layout.seen[cid] = true;
            }
        }
    }
    return true;
}

// Pass 1, continued: the 'children' lists, each naming objects of this file that have no other parent.
bool ReadChildren(const Json& objects, ObjectLayout& layout, ReadContext& ctx) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& o = objects[i];
        if (!o.contains("children")) continue;
        ReadContext::Scope at(ctx, i);
        ReadContext::Scope s(ctx, "children");
        const Json& ch = o["children"];
        if (!ch.is_array()) return ctx.Fail("expected an array of object ids, got " + DescribeJson(ch));
        for (std::size_t k = 0; k < ch.size(); ++k) {
            ReadContext::Scope cs(ctx, k);
            if (!ch[k].is_number_integer())
                return ctx.Fail("expected an object id, got " + DescribeJson(ch[k]));
            long long cid = ch[k].get<long long>();
            auto it = layout.objectIndex.find(cid);
            if (it == layout.objectIndex.end())
                return ctx.Fail("no object with id " + std::to_string(cid) + " in this file");
            if (it->second == i)
                return ctx.Fail("object " + std::to_string(cid) + " cannot be its own child");
            if (layout.parentOf[it->second] != -1)
                return ctx.Fail("object " + std::to_string(cid) + " is listed as a child of two objects");
            layout.parentOf[it->second] = static_cast<long long>(i);
            layout.childrenOf[i].push_back(it->second);
        }
    }
    return true;
}

// Pass 1, last: no object is its own ancestor.
bool CheckParentCycles(const ObjectLayout& layout, ReadContext& ctx) {
    const std::size_t n = layout.parentOf.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With one parent each, a walk up either reaches a root or comes back round: a cycle.
        std::size_t steps = 0;
        for (long long p = layout.parentOf[i]; p != -1; p = layout.parentOf[std::size_t(p)]) {
            if (std::size_t(p) == i || ++steps > n) {
                ReadContext::Scope at(ctx, i);
                return ctx.Fail("parent cycle: this object is its own ancestor through its 'children' lists");
            }
        }
    }
    return true;
}

// What the second pass makes: the objects in file order, and what each id of the file names.
struct MadeObjects {
    MadeObjects(std::size_t n, std::size_t idCount) : objects(n, nullptr) { ids.reserve(idCount); }

    std::vector<GameObject*> objects;
    std::unordered_map<long long, Object*> ids;
    std::unordered_map<long long, Ref<Prefab>> instances; // ids of the prefab instances, for idsOut
};

// Pass 2: make the objects in file order, with their components and fields.
bool MakeObjects(const Json& objects, const ObjectLayout& layout, World& world, MadeObjects& made,
                 ReadContext& ctx) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& o = objects[i];
        GameObject* go = nullptr;
        Prefab* instanceOf = nullptr;
        if (o.contains("prefab")) {
            ReadContext::Scope s(ctx, "prefab");
            Asset* a = ctx.LoadAsset(o["prefab"]);
            if (!a) return false;
            auto* prefab = dynamic_cast<Prefab*>(a);
            if (!prefab) return ctx.Fail("'" + a->path() + "' is not a prefab");
            go = &world.Instantiate(prefab->root());
            go->name = prefab->root().name;
            instanceOf = prefab;
        } else {
            go = &world.CreateGameObject("GameObject");
        }
        made.objects[i] = go;
        if (!ReadObjectHeader(o, *go, ctx)) return false;
        if (layout.objectIds[i] != k_noId) {
            made.ids[layout.objectIds[i]] = go;
            if (instanceOf) made.instances[layout.objectIds[i]] = instanceOf;
        }
        if (instanceOf && o.contains("overrides") && !ApplyOverrides(o["overrides"], *instanceOf, *go, ctx))
            return false;
        if (o.contains("components")) {
            ReadContext::Scope s(ctx, "components");
            const Json& comps = o["components"];
            for (std::size_t k = 0; k < comps.size(); ++k) {
                ReadContext::Scope cs(ctx, k);
                if (!ReadComponent(comps[k], *go, made.ids, ctx)) return false;
            }
        }
    }
    return true;
}

// Pass 3: the hierarchy, keeping every authored local pose; siblings come in the order of the 'children'
// list (after a prefab instance's own children).
void SetParents(const ObjectLayout& layout, const MadeObjects& made) {
    for (std::size_t i = 0; i < made.objects.size(); ++i)
        for (std::size_t child : layout.childrenOf[i])
            made.objects[child]->transform().SetParent(&made.objects[i]->transform(), false);
}

// Pass 4: references by id, now that everything exists.
bool ResolveReferences(const MadeObjects& made, ReadContext& ctx) {
    return ctx.ResolveIdReferences([&ids = made.ids](long long id) -> Object* {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    });
}

std::unique_ptr<World> BuildWorld(const Json& doc, ReadContext& ctx, bool wholeScene, PrefabIds* idsOut) {
    // Declared before the world, so that on failure the world goes first, then the assets it pulled in.
    Assets::LoadScope assets;
    if (!CheckTopLevel(doc, ctx)) return nullptr;
    const Json& objects = doc["objects"];
    ReadContext::Scope inObjects(ctx, "objects");
    if (!objects.is_array()) {
        ctx.Fail("expected an array of objects, got " + DescribeJson(objects));
        return nullptr;
    }
    ctx.AllowIdReferences(true);

    ObjectLayout layout(objects.size());
    if (!ReadIds(objects, layout, ctx)) return nullptr;
    if (!ReadChildren(objects, layout, ctx)) return nullptr;
    if (!CheckParentCycles(layout, ctx)) return nullptr;
    auto world = std::make_unique<World>(World::Kind::Inert);
    MadeObjects made(objects.size(), layout.seen.size());
    if (!MakeObjects(objects, layout, *world, made, ctx)) return nullptr;
    SetParents(layout, made);
    if (!ResolveReferences(made, ctx)) return nullptr;
    if (!CheckAuthoring(*world, wholeScene, made.objects, ctx)) return nullptr;
    if (idsOut) {
        idsOut->objects = std::move(made.ids);
        idsOut->instances = std::move(made.instances);
    }
    assets.Keep();
    return world;
}

} // namespace

} // namespace engine
