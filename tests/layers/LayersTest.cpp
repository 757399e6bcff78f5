// The layer rule, read off the sources: the engine's modules, the framework's subsystems, the game, the dev
// tools and the app, each builds on the ones it names below and never on one above it. Every #include of a
// project file in engine/, framework/, game/, devtools/, app/, bench/ and tools/ is checked against the
// table: a file may include its own module's headers and those of the modules its module builds on, directly
// or through others. A failure names the file, the line and the two modules. The table mirrors the libraries'
// link dependencies in the CMake files; a module that moves or a new dependency changes both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Module {
    const char* name;              // the library's CMake target
    std::vector<std::string> owns; // folders (ending in '/') and files, from the source root
    std::vector<std::string> uses; // the modules it builds on directly (each listed before it)
};

// Lowest first. A module's folder holds its headers and sources; the longest match owns a file.
const std::vector<Module> k_modules = {
    // The engine, in its modules' order.
    {.name = "engine_math", .owns = {"engine/math/"}, .uses = {}},
    {.name = "engine_scene", .owns = {"engine/scene/"}, .uses = {"engine_math"}},
    {.name = "engine_data", .owns = {"engine/data/"}, .uses = {"engine_scene"}},
    {.name = "engine_runtime", .owns = {"engine/runtime/"}, .uses = {"engine_data"}},
    {.name = "engine_physics", .owns = {"engine/physics/"}, .uses = {"engine_runtime"}},
    {.name = "engine_animation", .owns = {"engine/animation/"}, .uses = {"engine_runtime"}},
    {.name = "engine_audio", .owns = {"engine/audio/"}, .uses = {"engine_runtime"}},
    {.name = "engine_particles", .owns = {"engine/particles/"}, .uses = {"engine_runtime"}},
    {.name = "engine_paths", .owns = {"engine/paths/"}, .uses = {"engine_runtime"}},
    {.name = "engine_render", .owns = {"engine/render/"}, .uses = {"engine_runtime", "engine_particles"}},
    {.name = "engine_input", .owns = {"engine/input/"}, .uses = {"engine_runtime"}},
    {.name = "engine_ui",
     .owns = {"engine/ui/"},
     .uses = {"engine_runtime", "engine_render", "engine_input"}},
    {.name = "engine_ads", .owns = {"engine/ads/"}, .uses = {"engine_runtime", "engine_ui", "engine_input"}},
    {.name = "engine_navigation",
     .owns = {"engine/navigation/"},
     .uses = {"engine_physics", "engine_render"}},
    {.name = "engine",
     .owns = {"engine/RegisterTypes.h", "engine/RegisterTypes.cpp"},
     .uses = {"engine_data", "engine_physics", "engine_animation", "engine_audio", "engine_particles",
              "engine_paths", "engine_render", "engine_ui", "engine_ads", "engine_navigation"}},
    // The character framework's subsystems. The core holds the hit points every character carries and the
    // contact interfaces the player meets level objects and enemies by.
    {.name = "framework_core", .owns = {"framework/core/"}, .uses = {"engine_runtime", "engine_physics"}},
    {.name = "framework_input",
     .owns = {"framework/input/"},
     .uses = {"framework_core", "engine_input", "engine_render", "engine_ui"}},
    {.name = "framework_player",
     .owns = {"framework/player/"},
     .uses = {"framework_core", "framework_input", "engine_physics"}},
    {.name = "framework_enemy",
     .owns = {"framework/enemy/"},
     .uses = {"framework_core", "framework_player", "engine_physics", "engine_animation"}},
    {.name = "framework_level",
     .owns = {"framework/level/"},
     .uses = {"framework_core", "framework_player", "framework_enemy", "engine_physics", "engine_audio",
              "engine_ui"}},
    {.name = "framework_flow",
     .owns = {"framework/flow/"},
     .uses = {"framework_core", "framework_player", "engine_audio", "engine_ui"}},
    {.name = "framework_presentation",
     .owns = {"framework/presentation/"},
     .uses = {"framework_player", "engine_animation", "engine_audio", "engine_particles", "engine_render"}},
    {.name = "framework",
     .owns = {"framework/RegisterTypes.h", "framework/RegisterTypes.cpp"},
     .uses = {"framework_core", "framework_input", "framework_player", "framework_enemy", "framework_level",
              "framework_flow", "framework_presentation"}},
    // The game.
    {.name = "game",
     .owns = {"game/"},
     .uses = {"engine_runtime", "engine_physics", "engine_ui", "engine_ads", "engine_navigation",
              "engine_paths", "engine_animation", "engine_render", "engine_audio", "framework_player",
              "framework_level", "framework_flow"}},
    // The dev tools: the autoplayer (QA tooling the game's executable runs, outside the shipping game
    // library), the heap allocation counter that tests and benchmarks share, the sound generator, the
    // benchmarks.
    {.name = "kestmoor_autoplay",
     .owns = {"devtools/autoplay/"},
     .uses = {"game", "framework_player", "engine_input", "engine_ui"}},
    {.name = "kestmoor_alloc_counter", .owns = {"tests/support/"}, .uses = {}},
    {.name = "kestmoor_sfx", .owns = {"tools/"}, .uses = {}},
    {.name = "bench", .owns = {"bench/"}, .uses = {"engine", "framework", "game", "kestmoor_alloc_counter"}},
    // The app.
    {.name = "kestmoor", .owns = {"app/"}, .uses = {"engine", "framework", "game", "kestmoor_autoplay"}},
};

const char* const k_roots[] = {"engine", "framework", "game", "devtools", "app", "bench", "tools"};

fs::path Root() {
    return fs::path(KESTMOOR_SOURCE_DIR);
}

bool IsSource(const fs::path& p) {
    static const std::set<std::string> k_extensions = {".h", ".hpp", ".cpp", ".c", ".in"};
    return k_extensions.count(p.extension().string()) > 0;
}

// Every C++ file under the checked folders, as paths from the source root, in a stable order.
std::vector<std::string> Sources() {
    std::vector<std::string> out;
    for (const char* r : k_roots)
        for (const auto& e : fs::recursive_directory_iterator(Root() / r))
            if (e.is_regular_file() && IsSource(e.path()))
                out.push_back(fs::relative(e.path(), Root()).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// The module that owns a file (the longest folder or file of the table that matches), or null.
const Module* Owner(const std::string& file) {
    const Module* best = nullptr;
    std::size_t bestLength = 0;
    for (const Module& m : k_modules)
        for (const std::string& o : m.owns) {
            bool match = o.back() == '/' ? file.rfind(o, 0) == 0 : file == o;
            if (match && o.size() > bestLength) {
                best = &m;
                bestLength = o.size();
            }
        }
    return best;
}

const Module* Find(const std::string& name) {
    for (const Module& m : k_modules)
        if (name == m.name) return &m;
    return nullptr;
}

// The modules a module may include: itself and every module it builds on, directly or through others.
std::set<std::string> Reach(const Module& m) {
    std::set<std::string> out;
    std::vector<const Module*> todo = {&m};
    while (!todo.empty()) {
        const Module* t = todo.back();
        todo.pop_back();
        if (!out.insert(t->name).second) continue;
        for (const std::string& u : t->uses)
            if (const Module* d = Find(u)) todo.push_back(d);
    }
    return out;
}

struct Include {
    std::string file;   // the including file, from the source root
    int line;           // 1-based
    std::string header; // the included project file, from the source root
};

// The project files each source includes: a quoted or angled name found next to the including file or
// under the source root (the include path every module has). Standard and third-party headers are skipped.
std::vector<Include> ProjectIncludes() {
    static const std::regex k_include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<Include> out;
    for (const std::string& file : Sources()) {
        std::ifstream in(Root() / file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (!std::regex_search(text, m, k_include)) continue;
            const std::string name = m[1].str();
            fs::path local = (Root() / file).parent_path() / name;
            std::string header;
            if (fs::is_regular_file(local))
                header = fs::relative(fs::weakly_canonical(local), Root()).generic_string();
            else if (fs::is_regular_file(Root() / name))
                header = name;
            if (!header.empty()) out.push_back({file, line, header});
        }
    }
    return out;
}

// The table itself is layered: every module builds only on modules listed before it (so there is no
// cycle), and names each only once.
TEST(Layers, TheTableBuildsEachModuleOnlyOnModulesBeforeIt) {
    std::set<std::string> before;
    for (const Module& m : k_modules) {
        SCOPED_TRACE(m.name);
        EXPECT_FALSE(before.count(m.name)) << m.name << " is listed twice";
        for (const std::string& u : m.uses)
            EXPECT_TRUE(before.count(u)) << m.name << " builds on " << u << ", which is not listed before it";
        before.insert(m.name);
    }
}

// Every checked file belongs to a module of the table: a new folder is placed in the layers when it is made.
TEST(Layers, EveryFileBelongsToAModule) {
    std::vector<std::string> files = Sources();
    ASSERT_GT(files.size(), 100u) << "the sources were not found under " << Root();
    for (const std::string& f : files)
        EXPECT_NE(Owner(f), nullptr) << f
                                     << ": in no module of the layer table (tests/layers/LayersTest.cpp)";
}

TEST(Layers, EveryIncludeIsOfTheModuleOrOfAModuleItBuildsOn) {
    std::vector<Include> includes = ProjectIncludes();
    ASSERT_GT(includes.size(), 500u) << "the sources' includes were not found under " << Root();
    std::map<std::string, std::set<std::string>> reach;
    for (const Include& inc : includes) {
        const Module* from = Owner(inc.file);
        const Module* to = Owner(inc.header);
        if (!from || !to) continue; // a file outside the table fails the test above
        auto [it, added] = reach.try_emplace(from->name);
        if (added) it->second = Reach(*from);
        if (it->second.count(to->name)) continue;
        ADD_FAILURE() << inc.file << ":" << inc.line << ": includes " << inc.header << " (" << to->name
                      << "), but " << from->name << " does not build on " << to->name;
    }
}

// Types register through one explicit call per module (engine::RegisterTypes and the like), never through a
// static object that runs because its library happened to be linked: a namespace-scope variable whose
// initialiser registers a type, a loader or a hook.
TEST(Layers, TypesRegisterThroughCallsNotStaticObjects) {
    static const std::regex k_declaration(R"(^(static\s+)?(const\s+)?(auto|bool|int)\s+\w+\s*=)");
    static const std::regex k_registers(R"(\b(Register|RegisterStruct|RegisterLoader|AddExclusion)\b)");
    for (const std::string& file : Sources()) {
        std::ifstream in(Root() / file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!std::regex_search(lines[i], k_declaration)) continue;
            // The whole declaration, up to its semicolon (a few lines at most).
            std::string statement;
            for (std::size_t j = i; j < lines.size() && j < i + 40; ++j) {
                statement += lines[j] + "\n";
                if (lines[j].find(';') != std::string::npos) break;
            }
            EXPECT_FALSE(std::regex_search(statement, k_registers))
                << file << ":" << i + 1 << ": registers from a static object; register in the module's "
                << "Register...Types() instead";
        }
    }
}

} // namespace
