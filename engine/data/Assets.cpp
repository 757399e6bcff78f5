/*
 * Turns authored paths into cached assets. LoadAny looks in the cache, checks the path, then has
 * ReadAssetFile pick the JSON reader or a registered loader by extension; reading one file may
 * load others, so these calls nest. A LoadScope around each read takes back what a failed file
 * pulled in. Live reload either copies a freshly read asset into the cached one or moves assets
 * out through SetAside, so that the next load reads their files again. All of it shares the one
 * Cache, whose map and order list must change together.
 */
#include "engine/data/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/data/JsonFile.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Invariant: 'assets' and 'order' hold the same keys, each once, and every change to them moves
// 'generation'. ForEachCached dereferences its lookup without a check because of this.
struct Cache {
    std::string root;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets;
    std::vector<std::string> order; // keys of 'assets' in the order they were cached, for LoadScope
    std::map<std::string, Assets::Loader, std::less<>> loaders;
    std::vector<std::string> loading; // files being read now, outermost first: a file that needs itself
    std::uint64_t generation = 0;     // moves whenever an asset enters or leaves 'assets'
    std::vector<std::unique_ptr<Asset>> setAside; // replaced by a live reload, kept alive for their Refs
};

// Built on first use and not deleted at exit, so destructors of other statics can still reach it.
// An environment variable that is set but empty counts as unset.
Cache& TheCache() {
    static auto* c = [] {
        auto* cache = new Cache();
        const char* env = std::getenv("KESTMOOR_ASSETS");
#ifdef KESTMOOR_ASSETS_DIR
        cache->root = env && *env ? env : KESTMOOR_ASSETS_DIR;
#else
        cache->root = env && *env ? env : "assets";
#endif
        return cache;
    }();
    return *c;
}

std::unique_ptr<Asset> ReadJsonAsset(const Json& doc, ReadContext& ctx, std::string* error);

std::unique_ptr<Asset> LoadJsonAsset(const std::string& full, const std::string& display,
                                     std::string* error) {
    ReadContext ctx(display);
    std::string text;
    if (!ReadJsonFileText(full, display, text, error)) return nullptr;
    Json doc;
    if (!SceneLoader::Parse(text, doc, ctx)) {
        *error = ctx.error();
        return nullptr;
    }
    std::unique_ptr<Asset> asset;
    std::string problem;
    // An empty problem here means ReadJsonAsset has already written *error; a non-empty one still
    // has to go through ctx to become the message.
    if (!RunJsonReader([&] { return (asset = ReadJsonAsset(doc, ctx, error)) != nullptr; }, problem)) {
        if (!problem.empty()) {
            ctx.Fail(problem);
            *error = ctx.error();
        }
        return nullptr;
    }
    return asset;
}

// A parsed data asset or prefab; null with the message in *error.
std::unique_ptr<Asset> ReadJsonAsset(const Json& doc, ReadContext& ctx, std::string* error) {
    // Tested before "type", so a document that has both keys is read as a prefab.
    if (doc.is_object() && doc.contains("objects")) {
        PrefabIds ids;
        std::unique_ptr<World> world = SceneLoader::Build(doc, ctx, false, &ids);
        if (!world) {
            *error = ctx.error();
            return nullptr;
        }
        std::vector<GameObject*> roots;
        world->GetRootObjects(roots);
        if (roots.size() != 1) {
            ctx.Fail("a prefab has exactly one root object; this file has " + std::to_string(roots.size()));
            *error = ctx.error();
            return nullptr;
        }
        GameObject& root = *roots[0];
        // Moving the unique_ptr does not move the World itself, so the root reference taken above
        // stays valid inside the new Prefab.
        return std::make_unique<Prefab>(std::move(world), root, std::move(ids));
    }
    if (!doc.is_object() || !doc.contains("type")) {
        ctx.Fail("expected a data asset {\"type\": ..., fields} or a prefab {\"objects\": [...]}, got " +
                 DescribeJson(doc));
        *error = ctx.error();
        return nullptr;
    }
    const Json& type = doc["type"];
    TypeEntry* entry = nullptr;
    {
        ReadContext::Scope s(ctx, "type");
        if (!type.is_string()) {
            ctx.Fail("expected a type name, got " + DescribeJson(type));
        } else {
            // An unknown name or an entry of another kind calls Fail, and the check after this
            // block returns before entry is used.
            entry = Registry::Find(type.get<std::string>());
            if (!entry || entry->kind != TypeEntry::Kind::Asset)
                ctx.Fail("unknown data asset type '" + type.get<std::string>() + "'");
        }
    }
    if (ctx.failed()) {
        *error = ctx.error();
        return nullptr;
    }
    std::unique_ptr<Asset> asset = entry->createAsset();
    // Driven by the keys in the file: a field the file leaves out keeps the value createAsset gave
    // it, and the first unknown or unreadable field ends the loop.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "type") continue;
        ReadContext::Scope s(ctx, it.key());
        const FieldEntry* field = entry->FindField(it.key());
        if (!field) {
            ctx.Fail("unknown field '" + it.key() + "' of " + entry->name);
            break;
        }
        if (!field->read(*asset, it.value(), ctx)) break;
    }
    std::string problem;
    // Validate may compare fields with each other, so it runs only when all of them were read
    // without error.
    if (!ctx.failed() && !asset->Validate(problem)) ctx.Fail(problem);
    if (ctx.failed()) {
        *error = ctx.error();
        return nullptr;
    }
    return asset;
}

} // namespace

void Assets::SetRoot(std::string dir) {
    TheCache().root = std::move(dir);
}
const std::string& Assets::root() {
    return TheCache().root;
}

bool Assets::CheckPath(std::string_view path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = "asset path '" + std::string(path) + "' " + why;
        return false;
    };
    if (path.empty()) return fail("is empty");
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return fail("must be relative to the assets folder, with '/' between parts");
    // Runs up to and including path.size(), so a trailing slash gives a last empty part and is
    // refused: for "data/" the second pass starts at 5, the size, and sees "". For "data" start
    // becomes 5, past the size of 4, and the loop ends.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") return fail("leaves the assets folder");
        if (part.empty() || part == ".") return fail("has an empty or '.' part");
        start = end + 1;
    }
    // A symbolic link inside the folder may still point outside it.
    std::error_code ec;
    fs::path rootCanon = fs::weakly_canonical(fs::path(root()), ec);
    fs::path full = fs::weakly_canonical(fs::path(root()) / fs::path(path), ec);
    if (ec) return fail("cannot be resolved: " + ec.message());
    // Compares whole path parts, not characters, so with the root /g/assets a file under
    // /g/assets2 does not pass as inside it.
    auto r = rootCanon.begin(), f = full.begin();
    for (; r != rootCanon.end(); ++r, ++f)
        if (f == full.end() || *r != *f) return fail("leaves the assets folder");
    return true;
}

std::string Assets::DisplayPath(const std::string& fullPath) {
    std::error_code ec;
    fs::path rootCanon = fs::weakly_canonical(fs::path(root()), ec);
    fs::path full = fs::weakly_canonical(fs::path(fullPath), ec);
    if (!ec) {
        // A relative path that is empty or starts with ".." means the file lies outside the root;
        // it is then named as the caller gave it. With the root /g/assets, /g/assets/data/a.json
        // becomes "assets/data/a.json".
        fs::path rel = full.lexically_relative(rootCanon);
        if (!rel.empty() && *rel.begin() != "..") return "assets/" + rel.generic_string();
    }
    return fullPath;
}

namespace {

// Reads the file of an asset key with the loader of its kind, minding the files being read already; null with
// the message in e. The caller holds a LoadScope around it.
std::unique_ptr<Asset> ReadAssetFile(Cache& c, const std::string& key, std::string& e) {
    std::string full = (fs::path(c.root) / key).string();
    std::string display = "assets/" + key;
    if (!fs::is_regular_file(full)) {
        e = "missing asset '" + key + "' (no file " + display + ")";
        return nullptr;
    }
    // The chain starts at the earlier occurrence, not at the outermost file: with x, a and b being
    // read and b naming a, the message shows "a -> b -> a".
    if (auto again = std::find(c.loading.begin(), c.loading.end(), key); again != c.loading.end()) {
        // Named by the chain that leads back, so the file to mend is plain.
        std::string chain;
        for (auto it = again; it != c.loading.end(); ++it)
            chain += *it + " -> ";
        e = "asset '" + key + "' includes itself: " + chain + key;
        return nullptr;
    }
    std::string ext = fs::path(key).extension().string();
    // On the list only while its loader runs, so a file named by two others in turn is not
    // mistaken for a cycle.
    c.loading.push_back(key);
    std::unique_ptr<Asset> asset;
    // JSON is matched first, so a loader registered for ".json" is not consulted.
    if (ext == ".json") {
        asset = LoadJsonAsset(full, display, &e);
    } else if (auto l = c.loaders.find(ext); l != c.loaders.end()) {
        asset = l->second(full, display, &e);
    } else {
        e = display + ": no loader for '" + ext + "' files";
    }
    c.loading.pop_back();
    return asset;
}

// The key must be cached, since erasing end() is undefined; both callers check first. It must not
// view the map's own key string either, because it is read again after that node is gone.
void Uncache(Cache& c, std::string_view key) {
    c.assets.erase(c.assets.find(key));
    c.order.erase(std::find(c.order.begin(), c.order.end(), key));
    ++c.generation;
}

} // namespace

Asset* Assets::LoadAny(std::string_view path, std::string* error) {
    Cache& c = TheCache();
    // A hit skips CheckPath and its file system work; a key enters the cache only after its path
    // has passed.
    if (auto it = c.assets.find(path); it != c.assets.end()) return it->second.get();
    std::string e;
    if (!CheckPath(path, &e)) {
        if (error) *error = e;
        return nullptr;
    }
    std::string key(path);
    LoadScope nested; // what this file pulls in goes again if it turns out bad
    std::unique_ptr<Asset> asset = ReadAssetFile(c, key, e);
    if (!asset) {
        if (error) *error = e;
        return nullptr;
    }
    nested.Keep();
    asset->m_path = key;
    Asset* raw = asset.get();
    // Cached after everything it pulled in, so 'order' lists dependencies before the asset that
    // needed them. An enclosing scope has a lower mark and can still drop both.
    c.assets.emplace(key, std::move(asset));
    c.order.push_back(key);
    ++c.generation;
    return raw;
}

// The mark is the cache size at opening. Opened at 3 with 5 assets cached by the close, an unkept
// scope drops the fifth, then the fourth.
Assets::LoadScope::LoadScope() : m_mark(TheCache().order.size()) {}

Assets::LoadScope::~LoadScope() {
    if (m_keep) return;
    // Newest first: a later asset may hold references into an earlier one, never the other way round.
    Cache& c = TheCache();
    while (c.order.size() > m_mark) {
        c.assets.erase(c.order.back());
        c.order.pop_back();
        ++c.generation;
    }
}

// The extension includes its dot and is matched exactly, case included; registering it again
// replaces the earlier loader.
void Assets::RegisterLoader(std::string extension, Loader loader) {
    TheCache().loaders[std::move(extension)] = std::move(loader);
}

// Also destroys the assets set aside by live reloads; the root and the loaders stay.
void Assets::Clear() {
    Cache& c = TheCache();
    c.assets.clear();
    c.order.clear();
    c.setAside.clear();
    ++c.generation;
}
std::size_t Assets::cachedCount() {
    return TheCache().assets.size();
}

std::uint64_t Assets::generation() {
    return TheCache().generation;
}

// The visitor must not load or remove assets, as that would change 'order' while it is being
// walked.
void Assets::ForEachCached(const std::function<void(const Asset&)>& visit) {
    Cache& c = TheCache();
    for (const std::string& key : c.order)
        visit(*c.assets.find(key)->second);
}

// The registry is asked for the asset's dynamic type; an entry without assignAsset has no way to
// copy its values.
bool Assets::CanReloadInPlace(const Asset& asset) {
    if (dynamic_cast<const Prefab*>(&asset) || !asset.reloadsInPlace()) return false;
    const TypeEntry* entry = Registry::FindAsset(typeid(asset));
    return entry && entry->assignAsset;
}

// The cached object keeps its address and its place in 'order', and 'generation' moves only if the
// new contents pull in other assets. The copy comes after every check that can fail, which is what
// leaves the old values intact on failure.
bool Assets::ReloadInPlace(std::string_view path, std::string* error) {
    Cache& c = TheCache();
    std::string key(path);
    auto it = c.assets.find(key);
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (it == c.assets.end()) return fail("'" + key + "' is not loaded");
    Asset& cached = *it->second;
    if (!CanReloadInPlace(cached)) return fail("assets/" + key + ": cannot be read again where it is");
    std::string e;
    LoadScope nested;
    std::unique_ptr<Asset> fresh = ReadAssetFile(c, key, e);
    if (!fresh) return fail(e);
    const Asset& read = *fresh;
    // assignAsset belongs to the cached asset's class, so the source must be of exactly that
    // class.
    if (typeid(read) != typeid(cached))
        return fail("assets/" + key + ": now holds another type of data asset than the one in use");
    Registry::FindAsset(typeid(cached))->assignAsset(cached, read);
    cached.m_path = key; // the copy brought the fresh asset's (empty) path along
    nested.Keep();
    return true;
}

// Whatever was not restored moves to the cache's setAside list, which keeps it alive until Clear.
// After Restore there is nothing left to move.
Assets::SetAside::~SetAside() {
    Cache& c = TheCache();
    for (auto& a : m_taken)
        c.setAside.push_back(std::move(a));
}

void Assets::SetAside::Take(std::string_view path) {
    Cache& c = TheCache();
    auto it = c.assets.find(path);
    if (it == c.assets.end()) return;
    // Ownership moves out first, so Uncache erases an empty slot instead of destroying the asset.
    m_taken.push_back(std::move(it->second));
    Uncache(c, path);
}

void Assets::SetAside::TakeAllPrefabs() {
    // Paths are collected before anything is taken, because Take erases from the list
    // ForEachCached is walking.
    std::vector<std::string> prefabs;
    ForEachCached([&](const Asset& a) {
        if (dynamic_cast<const Prefab*>(&a)) prefabs.push_back(a.path());
    });
    for (const std::string& p : prefabs)
        Take(p);
}

void Assets::SetAside::Restore() {
    Cache& c = TheCache();
    for (auto& a : m_taken) {
        const std::string key = a->path();
        // An asset loaded under this path in the meantime is destroyed here; without this, emplace
        // would leave it in place and the key would be listed twice.
        if (c.assets.count(key)) Uncache(c, key);
        c.assets.emplace(key, std::move(a));
        c.order.push_back(key);
        ++c.generation;
    }
    m_taken.clear();
}

bool ReadTextFile(const std::string& path, std::string& out, std::string* error) {
    return ReadJsonFileText(path, Assets::DisplayPath(path), out, error);
}

std::string Assets::WrongTypeMessage(std::string_view path) {
    return "'" + std::string(path) + "' is not of the expected type";
}

} // namespace engine
