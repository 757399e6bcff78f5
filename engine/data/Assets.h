#pragma once
// The asset cache: loads files under the assets folder by their authored path, once per process, and hands
// out the same object to every user. Authored paths are relative to the assets folder and may not leave it.
// Modules add loaders for their own file kinds (sounds, meshes) by extension; JSON files are data assets
// ({"type": ..., fields}) or prefabs ({"objects": [...]}).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/scene/Ref.h"

namespace engine {

class Assets {
public:
    // The assets folder. Defaults to $KESTMOOR_ASSETS, else the source tree's assets/ folder.
    static void SetRoot(std::string dir);
    static const std::string& root();

    // Whether an authored path is acceptable: relative, non-empty, '/'-separated, no '.' or '..' parts, and
    // still inside the assets folder once symbolic links are followed.
    static bool CheckPath(std::string_view path, std::string* error);
    // How messages name a file: "assets/<path>" for files in the assets folder, the path as given otherwise.
    static std::string DisplayPath(const std::string& fullPath);

    // Loads or finds an asset; null with a message (naming the file and the JSON path) on failure. Nothing of
    // a file that fails is kept.
    static Asset* LoadAny(std::string_view path, std::string* error);
    // "'<path>' is not of the expected type"; out of line, as GCC 12 warns (-Wrestrict) on the string
    // building once it is inlined into every Load.
    static std::string WrongTypeMessage(std::string_view path);
    template <class T> static Ref<T> Load(std::string_view path, std::string* error = nullptr) {
        std::string e;
        Asset* a = LoadAny(path, &e);
        T* t = dynamic_cast<T*>(a);
        if (a && !t) e = WrongTypeMessage(path);
        if (!t && error) *error = e;
        return Ref<T>(t);
    }

    // A loader for files with this extension (".wav"): full path on disk, path for messages, and the path as
    // authored; returns the asset or null with a message.
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& fullPath,
                                                        const std::string& display, std::string* error)>;
    static void RegisterLoader(std::string extension, Loader loader);

    // Makes a load all-or-nothing for the cache too: assets first cached while a scope is open are dropped
    // again when it closes without Keep(), so a bad file leaves behind none of the good assets it referred
    // to. Scopes nest; the loaders open one around every file they read.
    class LoadScope {
    public:
        LoadScope();
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;
        void Keep() { m_keep = true; }

    private:
        std::size_t m_mark;
        bool m_keep = false;
    };

    // Drops every cached asset (tests; a running game never does).
    static void Clear();
    static std::size_t cachedCount();

    // ---- live reload (engine/runtime/LiveReload.h) ----

    // Counts every time an asset enters or leaves the cache, so a watcher lists the cached files again only
    // when this has moved.
    static std::uint64_t generation();
    // Every cached asset, in the order it was cached.
    static void ForEachCached(const std::function<void(const Asset&)>& visit);
    // Whether a changed file of this cached asset can be read into it where it is (ReloadInPlace): a data
    // asset whose class allows it (Asset::reloadsInPlace) and can be copied.
    static bool CanReloadInPlace(const Asset& asset);
    // Reads the file of a cached data asset again and, once it has loaded and checked, copies every value
    // into the cached asset: whoever holds it reads the new values from then on, and nothing else changes.
    // False with the loader's message, the cached asset untouched, when the file is bad, is no longer of the
    // same type, or the asset cannot be reloaded in place.
    static bool ReloadInPlace(std::string_view path, std::string* error);

    // Takes cached assets out of the cache so that the next load reads their files again (a prefab that
    // changed, and everything built from prefabs), without destroying them: every Ref to one keeps working.
    // Restore() puts them back, in place of what was cached under their paths since (a reload that failed);
    // otherwise they stay out of the cache, alive, for the rest of the process. Not while a load is running.
    class SetAside {
    public:
        SetAside() = default;
        ~SetAside();
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;
        void Take(std::string_view path); // nothing when it is not cached
        void TakeAllPrefabs();
        void Restore();
        std::size_t size() const { return m_taken.size(); }

    private:
        std::vector<std::unique_ptr<Asset>> m_taken;
    };
};

// Reads a whole file; false with a message naming it.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error);

} // namespace engine
