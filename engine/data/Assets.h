#pragma once
// The asset cache: loads files under the assets folder by their authored path, once per process, and hands
// out the same object to every user. Authored paths are relative to the assets folder and may not leave it.
// Modules add loaders for their own file kinds (sounds, meshes) by extension; JSON files are data assets
// ({"type": ..., fields}) or prefabs ({"objects": [...]}).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
};

// Reads a whole file; false with a message naming it.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error);

} // namespace engine
