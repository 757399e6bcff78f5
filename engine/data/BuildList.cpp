/*
 * Reads build.json into the list of scenes and finds a scene's index by name or path. Load parses
 * the text, and ReadScenes checks every entry, including that its file exists, so a bad path shows
 * up at load time. Both report problems through one ReadContext, whose message Load passes on.
 */
#include "engine/data/BuildList.h"

#include <filesystem>

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneLoader.h"

namespace engine {

namespace {

// The list's scenes; false with the problem in ctx.
bool ReadScenes(const Json& doc, std::vector<BuildScene>& scenes, ReadContext& ctx) {
    namespace fs = std::filesystem;
    // The size test refuses extra keys, so a misspelt or stray one is an error.
    if (!doc.is_object() || !doc.contains("scenes") || doc.size() != 1)
        return ctx.Fail("expected {\"scenes\": [paths]}");
    ReadContext::Scope s(ctx, "scenes");
    const Json& list = doc["scenes"];
    if (!list.is_array()) return ctx.Fail("expected an array of scene paths, got " + DescribeJson(list));
    // The game starts with the first scene of the list: without one there is nothing to start.
    if (list.empty())
        return ctx.Fail("the build list is empty: it needs at least the scene the game starts with");
    for (std::size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        std::string why;
        if (!list[i].is_string()) return ctx.Fail("expected a scene path, got " + DescribeJson(list[i]));
        const std::string& p = list[i].get_ref<const std::string&>();
        if (!Assets::CheckPath(p, &why)) return ctx.Fail(why);
        if (!fs::is_regular_file(fs::path(Assets::root()) / p)) return ctx.Fail("no scene file assets/" + p);
        // The position in the array becomes the build index; "scenes/street.json" gets the name
        // "street".
        scenes.push_back({fs::path(p).stem().string(), p});
    }
    return true;
}

} // namespace

// The scenes are gathered in a local list and moved in only on success, so a failed Load leaves
// the previous list as it was.
bool BuildList::Load(std::string* error) {
    std::string full = (std::filesystem::path(Assets::root()) / "build.json").string();
    std::string display = Assets::DisplayPath(full);
    ReadContext ctx(display);
    std::string text;
    if (!ReadJsonFileText(full, display, text, error)) return false;
    Json doc;
    std::vector<BuildScene> scenes;
    std::string problem;
    if (SceneLoader::Parse(text, doc, ctx) &&
        !RunJsonReader([&] { return ReadScenes(doc, scenes, ctx); }, problem) && !problem.empty())
        ctx.Fail(problem);
    if (ctx.failed()) {
        if (error) *error = ctx.error();
        return false;
    }
    m_scenes = std::move(scenes);
    return true;
}

// Two folders may hold files of the same name; the lowest index wins then, and IndexOfPath tells
// them apart.
int BuildList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < m_scenes.size(); ++i)
        if (m_scenes[i].name == name) return int(i);
    return -1;
}

int BuildList::IndexOfPath(std::string_view path) const {
    for (std::size_t i = 0; i < m_scenes.size(); ++i)
        if (m_scenes[i].path == path) return int(i);
    return -1;
}

} // namespace engine
