#pragma once
// Scene loading by build index or name. A load asked for during a frame happens at that frame's end, after
// pending destroys: the new file is built and checked aside first, then every object not kept by
// DontDestroyOnLoad goes, and the new scene's objects wake together. A file that fails to load is reported
// and the current scene stays.
#include <string>
#include <string_view>

#include "engine/data/BuildList.h"

namespace engine {

struct Scene {
    std::string name;
    std::string path;    // as loaded: an assets path ("scenes/street.json") or a file path
    int buildIndex = -1; // -1 for a file that is not in the build list
    bool isValid() const { return !path.empty(); }
};

class SceneManager {
public:
    static Scene GetActiveScene();
    // At the end of the current frame. An index outside the build list is reported and ignored.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    // At once, outside a frame (start-up, tests): a build-list name, an assets path or a file path. False
    // with the loader's message (and nothing changed) when the file is bad.
    static bool LoadSceneNow(std::string_view nameOrPath, std::string* error);
    static bool LoadSceneNow(int buildIndex, std::string* error);
    // Builds the active scene's file again and swaps it in at once (a live reload), keeping its name, path
    // and build index. False with the loader's message, and the running scene untouched, when it fails.
    static bool ReloadActiveScene(std::string* error);

    // Reads assets/build.json; false with its message. Done on first use if not called.
    static bool LoadBuildList(std::string* error);
    static const BuildList& buildList();
    static int sceneCountInBuildSettings() { return int(buildList().scenes().size()); }
    // Scene loads completed since start (tests).
    static int loadCount();
};

} // namespace engine
