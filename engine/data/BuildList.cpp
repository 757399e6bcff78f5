#include "engine/data/BuildList.h"

#include <filesystem>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"

namespace engine {

bool BuildList::Load(std::string* error) {
    namespace fs = std::filesystem;
    std::string full = (fs::path(Assets::root()) / "build.json").string();
    ReadContext ctx("assets/build.json");
    std::string text;
    if (!ReadTextFile(full, text, error)) return false;
    Json doc;
    std::vector<BuildScene> scenes;
    if (SceneLoader::Parse(text, doc, ctx)) {
        if (!doc.is_object() || !doc.contains("scenes") || doc.size() != 1) {
            ctx.Fail("expected {\"scenes\": [paths]}");
        } else {
            ReadContext::Scope s(ctx, "scenes");
            const Json& list = doc["scenes"];
            if (!list.is_array()) ctx.Fail("expected an array of scene paths, got " + DescribeJson(list));
            for (std::size_t i = 0; !ctx.failed() && i < list.size(); ++i) {
                ReadContext::Scope at(ctx, i);
                std::string why;
                if (!list[i].is_string()) {
                    ctx.Fail("expected a scene path, got " + DescribeJson(list[i]));
                } else if (!Assets::CheckPath(list[i].get<std::string>(), &why)) {
                    ctx.Fail(why);
                } else {
                    std::string p = list[i].get<std::string>();
                    if (!fs::is_regular_file(fs::path(Assets::root()) / p))
                        ctx.Fail("no scene file assets/" + p);
                    else
                        scenes.push_back({fs::path(p).stem().string(), p});
                }
            }
        }
    }
    if (ctx.failed()) {
        if (error) *error = ctx.error();
        return false;
    }
    m_scenes = std::move(scenes);
    return true;
}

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
