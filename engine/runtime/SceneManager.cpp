/*
 * Turns a build index, a scene name or a path into a Scene record, then swaps that scene's objects
 * into the running host's world. Immediate loads by name pass through Resolve and those by index
 * through the build list, while a reload reuses the active record; all of them end in
 * LoadResolved. Deferred loads queue the same immediate calls with the host for the end of the
 * frame. The build list, the active scene and the load count sit in one shared State.
 */
#include "engine/runtime/SceneManager.h"

#include <filesystem>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

struct State {
    BuildList buildList;
    bool buildListLoaded = false;
    Scene active;
    int loads = 0;
};
State& S() {
    static State s;
    return s;
}

// Reads the build list once. A failed read leaves the flag false, so the next call tries again.
bool EnsureBuildList(std::string* error) {
    if (S().buildListLoaded) return true;
    std::string e;
    if (!S().buildList.Load(&e)) {
        if (error) *error = e;
        return false;
    }
    S().buildListLoaded = true;
    return true;
}

// Where a name or path leads: a build-list scene, an assets path, or a file.
bool Resolve(std::string_view nameOrPath, Scene& out, std::string* error) {
    // Kept aside rather than returned: without a build list, an assets path or a file can still be
    // found. The text only reaches the caller if nothing matches.
    std::string e;
    bool haveList = EnsureBuildList(&e);
    const BuildList& list = S().buildList;
    if (haveList) {
        if (int i = list.IndexOfName(nameOrPath); i >= 0) {
            out = {list.scenes()[std::size_t(i)].name, list.scenes()[std::size_t(i)].path, i};
            return true;
        }
        if (int i = list.IndexOfPath(nameOrPath); i >= 0) {
            out = {list.scenes()[std::size_t(i)].name, list.scenes()[std::size_t(i)].path, i};
            return true;
        }
    }
    // An assets path of a scene that is not in the build list.
    std::error_code ec;
    if (Assets::CheckPath(nameOrPath, nullptr) &&
        fs::is_regular_file(fs::path(Assets::root()) / nameOrPath, ec)) {
        out = {fs::path(nameOrPath).stem().string(), std::string(nameOrPath), -1};
        return true;
    }
    fs::path p(nameOrPath);
    fs::file_status status = fs::status(p, ec);
    // Not there at all is told below; a name too long for a path or a loop of links is told as what it is.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        if (error) *error = EscapeInvalidUtf8(nameOrPath) + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    if (fs::is_regular_file(status)) {
        // Absolute, so that loading it does not depend on the working folder staying the same.
        fs::path full = fs::absolute(p, ec);
        out = {p.stem().string(), (ec ? p : full).string(), -1};
        if (haveList) {
            std::string display = Assets::DisplayPath(p.string());
            // Drops the 7 characters of "assets/", so "assets/scenes/street.json" is looked up as
            // "scenes/street.json". No match gives a negative index.
            if (display.rfind("assets/", 0) == 0) out.buildIndex = list.IndexOfPath(display.substr(7));
        }
        return true;
    }
    if (error)
        *error = "no scene named '" + EscapeInvalidUtf8(nameOrPath) +
                 "' in the build list, and no such file" + (haveList ? std::string() : " (" + e + ")");
    return false;
}

bool LoadResolved(const Scene& scene, std::string* error) {
    Host* host = Host::current();
    if (!host) {
        if (error) *error = "no host is running";
        return false;
    }
    // A relative path is a build-list or assets path: the assets folder's file, never one of the same name
    // in the working folder.
    std::string full = scene.path;
    if (fs::path(full).is_relative()) full = (fs::path(Assets::root()) / scene.path).string();
    // Built apart from the running world, so a bad file returns here with the current scene still
    // whole.
    std::unique_ptr<World> built = SceneLoader::BuildFile(full, error);
    if (!built) return false;
    World& world = host->world();
    world.UnloadSceneObjects();
    host->NotifySceneUnloaded();
    // Set before Adopt, so code that runs while the new objects are taken in already sees the new
    // scene as active.
    S().active = scene;
    ++S().loads;
    world.Adopt(*built);
    return true;
}
} // namespace

Scene SceneManager::GetActiveScene() {
    return S().active;
}

bool SceneManager::LoadBuildList(std::string* error) {
    // Clearing the flag forces a fresh read even when a list was loaded before.
    S().buildListLoaded = false;
    return EnsureBuildList(error);
}

const BuildList& SceneManager::buildList() {
    EnsureBuildList(nullptr);
    return S().buildList;
}

int SceneManager::loadCount() {
    return S().loads;
}

bool SceneManager::LoadSceneNow(std::string_view nameOrPath, std::string* error) {
    Scene scene;
    if (!Resolve(nameOrPath, scene, error)) return false;
    return LoadResolved(scene, error);
}

bool SceneManager::LoadSceneNow(int buildIndex, std::string* error) {
    std::string e;
    if (!EnsureBuildList(&e)) {
        if (error) *error = e;
        return false;
    }
    const auto& scenes = S().buildList.scenes();
    // With 3 scenes, 0 to 2 pass. The size is cast to int so that a negative index is not compared
    // as a huge unsigned number.
    if (buildIndex < 0 || buildIndex >= int(scenes.size())) {
        if (error) *error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    const BuildScene& b = scenes[std::size_t(buildIndex)];
    return LoadResolved({b.name, b.path, buildIndex}, error);
}

bool SceneManager::ReloadActiveScene(std::string* error) {
    const Scene active = S().active;
    if (!active.isValid()) {
        if (error) *error = "no scene is loaded";
        return false;
    }
    // Skips Resolve, so the name, path and index stay as they were even if the build list has
    // since changed.
    return LoadResolved(active, error);
}

void SceneManager::LoadScene(int buildIndex) {
    Host* host = Host::current();
    if (!host) return;
    // The caller has moved on by the time this runs, so a failure can only be logged.
    host->RequestEndOfFrame([buildIndex] {
        std::string error;
        if (!LoadSceneNow(buildIndex, &error)) Debug::LogError("LoadScene: " + EscapeInvalidUtf8(error));
    });
}

void SceneManager::LoadScene(std::string_view name) {
    Host* host = Host::current();
    if (!host) return;
    // Copies the name, since the characters behind the view may be gone by the end of the frame.
    host->RequestEndOfFrame([n = std::string(name)] {
        std::string error;
        if (!LoadSceneNow(n, &error)) Debug::LogError("LoadScene: " + EscapeInvalidUtf8(error));
    });
}

} // namespace engine
