/*
 * Turns scene and prefab JSON into a World, or into one error message held by the ReadContext.
 * Text goes through Parse, and Build then wraps BuildWorld so that JSON exceptions end as messages
 * too. BuildWorld works in ordered passes: it validates ids and the hierarchy on plain indices,
 * makes objects and components, links parents, resolves id references, and last runs the
 * components' own checks. Each pass relies on the one before it, so their order matters.
 * ReadContext::Scope objects follow the descent through the JSON, which is how a failure deep in a
 * field reader knows its path.
 */
#include "engine/data/SceneLoader.h"

#include <unordered_map>
#include <unordered_set>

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

// Starts from the pose the transform already has, so a partial entry overrides just the parts it
// names. A prefab instance with only "position" keeps the rotation and scale of its prefab.
bool ReadTransform(const Json& t, Transform& tr, ReadContext& ctx) {
    ReadContext::Scope s(ctx, "transform");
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
    // Applied in one call after all parts were read, so a bad "scale" does not leave a
    // half-changed pose behind.
    tr.SetLocalPose(p, r, sc);
    return true;
}

// Name, tag, layer and active flag: shared by plain objects and prefab instances (as overrides).
bool ReadObjectHeader(const Json& o, GameObject& go, ReadContext& ctx) {
    // A field that is absent leaves the object as it is: the defaults for a fresh object, the
    // prefab's values for an instance. Values are read straight into the object before their range
    // is checked, which is acceptable because any failure makes BuildWorld drop the whole world.
    if (o.contains("name")) {
        ReadContext::Scope s(ctx, "name");
        if (!FieldCodec<std::string>::Read(o["name"], go.name, ctx)) return false;
    }
    if (o.contains("tag")) {
        ReadContext::Scope s(ctx, "tag");
        if (!FieldCodec<std::string>::Read(o["tag"], go.tag, ctx)) return false;
        if (go.tag.empty()) return ctx.Fail("a tag cannot be empty (untagged objects use \"Untagged\")");
    }
    if (o.contains("layer")) {
        ReadContext::Scope s(ctx, "layer");
        if (!FieldCodec<int>::Read(o["layer"], go.layer, ctx)) return false;
        // 32 layers, 0 to 31, as many as the bits of a 32-bit mask.
        if (go.layer < 0 || go.layer > 31) return ctx.Fail("a layer is between 0 and 31");
    }
    if (o.contains("active")) {
        ReadContext::Scope s(ctx, "active");
        bool active = true;
        if (!FieldCodec<bool>::Read(o["active"], active, ctx)) return false;
        go.SetActive(active);
    }
    if (o.contains("transform") && !ReadTransform(o["transform"], go.transform(), ctx)) return false;
    return true;
}

// Looks the type up, adds the component to the object, then feeds each remaining JSON key to the
// matching registered field reader. The component exists before its fields are read, so a failure
// halfway leaves it partly filled, and the caller must abandon the world.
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
        // Checked before the registry lookup so the author is told where the transform belongs
        // rather than getting a general "unknown component type".
        if (name == "Transform") return ctx.Fail("the transform is authored under the object's 'transform'");
        entry = Registry::Find(name);
        // The registry also holds entries of other kinds, so finding the name is not enough:
        // componentType is used below only once the kind is known to be Component.
        if (!entry || entry->kind != TypeEntry::Kind::Component)
            return ctx.Fail("unknown component type '" + name + "'");
    }
    long long id = k_noId;
    if (!ReadId(c, id, ctx)) return false;
    Component& comp = go.AddComponent(*entry->componentType);
    // Registered under the same map as object ids, so a reference elsewhere in the file can name
    // either an object or a component. Pass 1 has already ruled out duplicates, so nothing is
    // overwritten.
    if (id != k_noId) ids[id] = &comp;
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        // These two were consumed above and are not registered fields; without the skip they would
        // fail as unknown.
        if (key == "type" || key == "id") continue;
        ReadContext::Scope s(ctx, key);
        if (key == "enabled") {
            // "enabled" belongs to Behaviour rather than to the type's field list, so a component
            // that does not derive from it refuses the key.
            auto* b = dynamic_cast<Behaviour*>(&comp);
            if (!b) return ctx.Fail(entry->name + " has no enabled flag");
            bool enabled = true;
            if (!FieldCodec<bool>::Read(it.value(), enabled, ctx)) return false;
            b->setEnabled(enabled);
            continue;
        }
        const FieldEntry* field = entry->FindField(key);
        if (!field) return ctx.Fail("unknown field '" + key + "' of " + entry->name);
        if (!field->read(comp, it.value(), ctx)) return false;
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

// Runs on the linked world with references resolved, so a component may look at its parents,
// children and the objects it refers to. The set of listed objects is built once and shared by the
// recursive descent into each entry.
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
std::unique_ptr<World> BuildWorld(const Json& doc, ReadContext& ctx, bool wholeScene);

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

std::unique_ptr<World> SceneLoader::Build(const Json& doc, ReadContext& ctx, bool wholeScene) {
    std::unique_ptr<World> world;
    std::string problem;
    // The reader fails in two ways. If BuildWorld returned null, the context already has the
    // message and the problem string is empty; if the JSON library threw, the string carries the
    // reason and still has to be passed to Fail. On a throw the assignment never happened, so the
    // world stays null.
    if (!RunJsonReader([&] { return (world = BuildWorld(doc, ctx, wholeScene)) != nullptr; }, problem)) {
        if (!problem.empty()) ctx.Fail(problem);
        return nullptr;
    }
    return world;
}

namespace {

std::unique_ptr<World> BuildWorld(const Json& doc, ReadContext& ctx, bool wholeScene) {
    // Declared before the world, so that on failure the world goes first, then the assets it pulled in.
    Assets::LoadScope assets;
    if (!doc.is_object()) {
        ctx.Fail("expected an object {\"objects\": [...]} at the top level, got " + DescribeJson(doc));
        return nullptr;
    }
    if (!OnlyKeys(doc, {"objects"}, "a scene", ctx)) return nullptr;
    if (!doc.contains("objects")) {
        ctx.Fail("a scene or prefab needs an 'objects' array");
        return nullptr;
    }
    const Json& objects = doc["objects"];
    ReadContext::Scope inObjects(ctx, "objects");
    if (!objects.is_array()) {
        ctx.Fail("expected an array of objects, got " + DescribeJson(objects));
        return nullptr;
    }
    // Lets the field readers take ids that may point to objects later in the list. They are
    // settled together in pass 4.
    ctx.AllowIdReferences(true);
    const std::size_t n = objects.size();

    // Pass 1: shape, ids and the hierarchy, before anything is made.
    std::unordered_map<long long, std::size_t> objectIndex;
    std::unordered_map<long long, bool> seen; // every id of the file, objects and components
    // Indices into the objects array, not ids, with -1 for a root; this is why the element type is
    // signed.
    std::vector<long long> parentOf(n, -1);
    std::vector<long long> objectIds(n, k_noId);         // each object's id, read once here
    std::vector<std::vector<std::size_t>> childrenOf(n); // in the order the 'children' lists give
    for (std::size_t i = 0; i < n; ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& o = objects[i];
        if (!o.is_object()) {
            ctx.Fail("expected an object, got " + DescribeJson(o));
            return nullptr;
        }
        if (!OnlyKeys(
                o, {"id", "name", "tag", "layer", "active", "transform", "children", "components", "prefab"},
                "an object", ctx))
            return nullptr;
        long long& id = objectIds[i];
        if (!ReadId(o, id, ctx)) return nullptr;
        if (id != k_noId) {
            if (seen.count(id)) {
                ReadContext::Scope s(ctx, "id");
                ctx.Fail("id " + std::to_string(id) + " is used twice in this file");
                return nullptr;
            }
            seen[id] = true;
            objectIndex[id] = i;
        }
        if (o.contains("components")) {
            ReadContext::Scope s(ctx, "components");
            const Json& comps = o["components"];
            if (!comps.is_array()) {
                ctx.Fail("expected an array of components, got " + DescribeJson(comps));
                return nullptr;
            }
            // Refused here, before anything is made, so pass 2 can read components without asking
            // whether the object came from a prefab.
            if (o.contains("prefab")) {
                ctx.Fail("a prefab instance takes its components from the prefab");
                return nullptr;
            }
            for (std::size_t k = 0; k < comps.size(); ++k) {
                ReadContext::Scope cs(ctx, k);
                if (!comps[k].is_object()) continue; // reported when the component is read
                long long cid;
                if (!ReadId(comps[k], cid, ctx)) return nullptr;
                if (cid == k_noId) continue;
                if (seen.count(cid)) {
                    ReadContext::Scope s2(ctx, "id");
                    ctx.Fail("id " + std::to_string(cid) + " is used twice in this file");
                    return nullptr;
                }
                seen[cid] = true;
            }
        }
    }
    // A separate loop, because a 'children' list may name an object further down the file and
    // every object id has to be indexed first.
    for (std::size_t i = 0; i < n; ++i) {
        const Json& o = objects[i];
        if (!o.contains("children")) continue;
        ReadContext::Scope at(ctx, i);
        ReadContext::Scope s(ctx, "children");
        const Json& ch = o["children"];
        if (!ch.is_array()) {
            ctx.Fail("expected an array of object ids, got " + DescribeJson(ch));
            return nullptr;
        }
        for (std::size_t k = 0; k < ch.size(); ++k) {
            ReadContext::Scope cs(ctx, k);
            if (!ch[k].is_number_integer()) {
                ctx.Fail("expected an object id, got " + DescribeJson(ch[k]));
                return nullptr;
            }
            long long cid = ch[k].get<long long>();
            auto it = objectIndex.find(cid);
            if (it == objectIndex.end()) {
                ctx.Fail("no object with id " + std::to_string(cid) + " in this file");
                return nullptr;
            }
            if (it->second == i) {
                ctx.Fail("object " + std::to_string(cid) + " cannot be its own child");
                return nullptr;
            }
            // Also catches an id repeated within one list: for [2, 2] the first entry sets the
            // parent and the second finds it taken.
            if (parentOf[it->second] != -1) {
                ctx.Fail("object " + std::to_string(cid) + " is listed as a child of two objects");
                return nullptr;
            }
            parentOf[it->second] = static_cast<long long>(i);
            childrenOf[i].push_back(it->second);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        // With one parent each, a walk up either reaches a root or comes back round: a cycle.
        std::size_t steps = 0;
        for (long long p = parentOf[i]; p != -1; p = parentOf[std::size_t(p)]) {
            // The first test catches a cycle through this object: with 0 and 1 as each other's
            // parent, the walk from 0 goes 1, 0 and stops. The step count catches a walk that
            // enters a cycle further up: with n = 3, object 0 under 1, and 1 and 2 under each
            // other, it goes 1, 2, 1, 2 and ends at step 4. A valid walk has at most n - 1 steps.
            if (std::size_t(p) == i || ++steps > n) {
                ReadContext::Scope at(ctx, i);
                ctx.Fail("parent cycle: this object is its own ancestor through its 'children' lists");
                return nullptr;
            }
        }
    }

    // Pass 2: make the objects in file order, with their components and fields.
    auto world = std::make_unique<World>(World::Kind::Inert);
    // Parallel to the objects array, so the indices gathered in pass 1 lead directly to the built
    // objects.
    std::vector<GameObject*> made(n, nullptr);
    std::unordered_map<long long, Object*> ids;
    ids.reserve(seen.size());
    for (std::size_t i = 0; i < n; ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& o = objects[i];
        GameObject* go = nullptr;
        if (o.contains("prefab")) {
            ReadContext::Scope s(ctx, "prefab");
            Asset* a = ctx.LoadAsset(o["prefab"]);
            if (!a) return nullptr;
            auto* prefab = dynamic_cast<Prefab*>(a);
            if (!prefab) {
                ctx.Fail("'" + a->path() + "' is not a prefab");
                return nullptr;
            }
            go = &world->Instantiate(prefab->root());
            // Gives the instance its prefab root's name as a starting point. It must come before
            // ReadObjectHeader, where the entry's own "name" may replace it.
            go->name = prefab->root().name;
        } else {
            go = &world->CreateGameObject("GameObject");
        }
        made[i] = go;
        if (!ReadObjectHeader(o, *go, ctx)) return nullptr;
        if (objectIds[i] != k_noId) ids[objectIds[i]] = go;
        if (o.contains("components")) {
            ReadContext::Scope s(ctx, "components");
            const Json& comps = o["components"];
            for (std::size_t k = 0; k < comps.size(); ++k) {
                ReadContext::Scope cs(ctx, k);
                if (!ReadComponent(comps[k], *go, ids, ctx)) return nullptr;
            }
        }
    }
    // Pass 3: the hierarchy, keeping every authored local pose; siblings come in the order of the 'children'
    // list (after a prefab instance's own children).
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t child : childrenOf[i])
            made[child]->transform().SetParent(&made[i]->transform(), false);
    // Pass 4: references by id, now that everything exists.
    if (!ctx.ResolveIdReferences([&ids](long long id) -> Object* {
            // An unknown id gives null, which leaves it to the context to report the reference
            // that failed. The map points into the world, so it is of use only while the world is
            // alive in this function.
            auto it = ids.find(id);
            return it == ids.end() ? nullptr : it->second;
        }))
        return nullptr;
    // Pass 5: the components' own authoring requirements, on the finished world.
    if (!CheckAuthoring(*world, wholeScene, made, ctx)) return nullptr;
    // Reached only when every pass has succeeded. Each earlier return leaves the scope unkept, so
    // the assets loaded for a failed build go with it.
    assets.Keep();
    return world;
}

} // namespace

} // namespace engine
