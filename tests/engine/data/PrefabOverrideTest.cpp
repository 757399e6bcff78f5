// Prefab instances that change what their prefab authored: overrides of any field of any object or component
// inside the copy, components and children added to it, prefabs made of prefab instances, and the files
// that must be refused, each with a message naming the file, the JSON path and the overridden object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Assets.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// ---- the authored types of these files ----

class OverrideTuning final : public Asset {
public:
    // Differs from the 9 in data/soft.json, so a test that reads 9 knows the value came from the
    // asset file and not from this default.
    int lives = 3;
};

// The receiving end of the event tests. Charge adds up instead of setting a flag, so the total
// shows both which gizmo was called and with what argument: 3 on one gizmo and 0 on another means
// a single binding with args [3] ran.
class OverrideGizmo : public Behaviour {
public:
    int charge = 0;
    void Charge(int amount) { charge += amount; }
};

// Sits in none of the prefabs, so an override naming it on the bulb must fail, while the scene's
// own added child can carry it.
class OverrideSpinner : public Behaviour {};

// Has one field for each kind of value an override can carry: a number, a string, a reference to
// an object, to a component and to an asset, and a list of event bindings. A new kind of field
// wants a member here, a Field call below and rows in both tables.
class OverrideGadget : public Behaviour {
public:
    // The lamp, post and corner prefabs don't write this field, so reading 1.5 back means no
    // override reached the gadget. The value has an exact float form, which lets the tests compare
    // with EXPECT_EQ.
    float speed = 1.5f;
    std::string label = "unset";
    // Left null by the prefabs above. A template gadget with a partner would mean an instance's
    // override had leaked back into it.
    Ref<GameObject> partner;
    // Authored on gadget 20 only, as id 1 of the lamp's file. In a copy it has to lead to that
    // copy's own root, also when the lamp is nested inside another prefab.
    Ref<Transform> anchor;
    Ref<OverrideTuning> tuning;
    GameEvent onHit;
};

// The type is registered while this constant is initialised, before any test body runs. The
// strings are the names the JSON uses, so renaming one here breaks the texts and expected messages
// below.
static const auto k_tuningType =
    Register<OverrideTuning>("OverrideTuning").Field("lives", &OverrideTuning::lives);
// Method is what makes Charge available to event bindings by name. A binding to a name not
// registered here, such as 'Zap', is refused when the scene is built.
static const auto k_gizmoType = Register<OverrideGizmo>("OverrideGizmo")
                                    .Field("charge", &OverrideGizmo::charge)
                                    .Method("Charge", &OverrideGizmo::Charge);
// Registered although it has no fields, so that the loader knows the name. Without this the row
// for a component the object does not have would get the message for an unknown component type
// instead.
static const auto k_spinnerType = Register<OverrideSpinner>("OverrideSpinner");
// The enabled flag is not listed, yet the tables override it on behaviours: it belongs to
// Behaviour and needs no registration by each type.
static const auto k_gadgetType = Register<OverrideGadget>("OverrideGadget")
                                     .Field("speed", &OverrideGadget::speed)
                                     .Field("label", &OverrideGadget::label)
                                     .Field("partner", &OverrideGadget::partner)
                                     .Field("anchor", &OverrideGadget::anchor)
                                     .Field("tuning", &OverrideGadget::tuning)
                                     .Field("onHit", &OverrideGadget::onHit);

// ---- the prefabs ----

// A lamp: the root (id 1) with a gadget (10); its bulb (2) with a gadget (20) whose anchor is the root and
// whose event charges the bulb's gizmo (21), and a second gadget (22).
constexpr std::string_view k_lamp = R"({"objects": [
  {"id": 1, "name": "Lamp", "children": [2], "components": [{"type": "OverrideGadget", "id": 10, "label": "lamp"}]},
  {"id": 2, "name": "Bulb", "transform": {"position": [0, 2, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "OverrideGadget", "id": 20, "label": "bulb", "anchor": 1,
      "onHit": [{"target": 21, "component": "OverrideGizmo", "method": "Charge", "args": [1]}]},
     {"type": "OverrideGizmo", "id": 21},
     {"type": "OverrideGadget", "id": 22, "label": "second"}]}
]})";
// A post carrying a lamp (5) that it relabels, and a base (6).
constexpr std::string_view k_post = R"({"objects": [
  {"id": 1, "name": "Post", "children": [5, 6]},
  {"id": 5, "prefab": "prefabs/lamp.json", "name": "Post Lamp",
   "overrides": [{"object": 2, "component": "OverrideGadget", "field": "label", "value": "post bulb"}]},
  {"id": 6, "name": "Base"}
]})";
// A corner with a post (3): a lamp two instances down.
constexpr std::string_view k_corner = R"({"objects": [
  {"id": 1, "name": "Corner", "children": [3]},
  {"id": 3, "prefab": "prefabs/post.json"}
]})";

// Returns void because gtest's fatal assertions can only be used in functions that do. The parent
// folders are made on the way, so callers may name a file in a folder that does not exist yet, and
// an older file at the path is replaced.
void WriteFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// Every scene below starts with the instance (id 1, under test) and a switch (id 100) that override values
// may point at.
std::string SceneWith(std::string_view instance) {
    // The text is pasted in as it stands, so it may hold several objects separated by commas, as
    // the row with the added Moth does. It goes first, which is why the expected error paths begin
    // with $.objects[0]. Ids 100 and 101 are taken by the switch, so a row must not use them for
    // its own objects.
    return std::string(R"({"objects": [)") + std::string(instance) +
           R"(, {"id": 100, "name": "Switch", "components": [{"type": "OverrideGizmo", "id": 101}]}]})";
}

// An assets folder of its own with the prefabs above and a tuning asset, and a running host.
class PrefabOverrideTest : public ::testing::Test {
protected:
    // Runs again for each test, so a test may add or overwrite files without affecting the next
    // one.
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        m_assets = fs::temp_directory_path() / ("kestmoor-overrides-" + std::to_string(::getpid()));
        // A run that ended early can leave its folder behind, and process ids are reused, so old
        // files are removed before the new ones are written.
        fs::remove_all(m_assets);
        WriteFile(m_assets / "prefabs/lamp.json", k_lamp);
        WriteFile(m_assets / "prefabs/post.json", k_post);
        WriteFile(m_assets / "prefabs/corner.json", k_corner);
        WriteFile(m_assets / "data/soft.json", R"({"type": "OverrideTuning", "lives": 9})");
        Assets::SetRoot(m_assets.string());
        // An earlier test in this process may have cached assets under another root. Paths such as
        // prefabs/lamp.json must now be read from this folder.
        Assets::Clear();
    }
    void TearDown() override {
        Assets::Clear();
        // The root is a setting shared by the whole process, so it is put back for the tests that
        // run after this fixture.
        Assets::SetRoot(KESTMOOR_ASSETS_DIR);
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        fs::remove_all(m_assets, ec);
    }

    // Builds the scene text aside; null with the message in *error.
    std::unique_ptr<World> Build(const std::string& text, std::string* error) {
        // The same path serves each row, so the messages can be compared with the fixed prefix
        // assets/scenes/scene.json although the real folder name changes with the process.
        const fs::path path = m_assets / "scenes/scene.json";
        WriteFile(path, text);
        // The caller owns the returned world, which is separate from the host's own. Dropping the
        // pointer frees the scene.
        return SceneLoader::BuildFile(path.string(), error);
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // exists whenever a test builds or loads a scene.
    Host host;
    fs::path m_assets;
};

// The object at a path of child indices under the instance root ({} is the root itself).
GameObject& At(GameObject& root, std::initializer_list<int> children) {
    // Each index picks a child of the object reached so far. With the corner prefab, {0, 0} goes
    // from the corner to its post and on to the post's lamp, and one more 0 reaches the bulb.
    GameObject* go = &root;
    for (int i : children)
        go = &go->transform().GetChild(i)->gameObject();
    return *go;
}

// Counts only gadgets, in component order: on the bulb 0 is component 20 and 1 is component 22,
// with the gizmo between them skipped. The default 0 is also the gadget an override finds when it
// gives the type alone.
OverrideGadget& Gadget(GameObject& go, int nth = 0) {
    std::vector<OverrideGadget*> all;
    go.GetComponents<OverrideGadget>(all);
    // at() throws when the object has fewer gadgets than asked for, so the test fails there
    // instead of reading past the end of the vector.
    return *all.at(std::size_t(nth));
}

// ---- good files ----

struct GoodCase {
    const char* name;
    const char* instance; // the scene's object with id 1
    // An ASSERT inside one of these functions leaves only that function, so the template checks
    // that follow it in the test still run for the row.
    std::function<void(World& scene, GameObject& instance, GameObject& switchObject)> expect;
};

// To add a case, write the instance text and its expectations. The test itself checks after each
// row that the lamp template is unchanged, so rows look only at the instance.
const GoodCase k_goodCases[] = {
    {.name = "a field of the root's component, no object named",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"component": "OverrideGadget", "field": "speed", "value": 4}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject&) {
             // The JSON value is the integer 4, which a float field accepts.
             EXPECT_EQ(Gadget(lamp).speed, 4.0f);
             EXPECT_EQ(Gadget(lamp).label, "lamp") << "the other fields stay as the prefab authored them";
             EXPECT_EQ(Gadget(At(lamp, {0})).speed, 1.5f) << "the bulb's gadget is another component";
         }},
    {.name = "a field of an inner object's component, by the object's id in the prefab",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "OverrideGadget", "field": "label", "value": "porch"}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject&) {
             // Two gadgets sit on the bulb, and the override gives only the type, so it must land
             // on component 20 and leave 22 alone.
             EXPECT_EQ(Gadget(At(lamp, {0}), 0).label, "porch");
             EXPECT_EQ(Gadget(At(lamp, {0}), 1).label, "second") << "the first of the type is the one";
             EXPECT_EQ(Gadget(lamp).label, "lamp");
             // The prefab's inner references still point into this instance.
             EXPECT_EQ(Gadget(At(lamp, {0})).anchor.get(), &lamp.transform());
         }},
    {.name = "a component named by its own id, the second of its type",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 22, "field": "label", "value": "spare"},
                      {"object": 22, "component": "OverrideGadget", "field": "speed", "value": 8}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject&) {
             // An id under "object" may name a component as well as an object. The type can then
             // be left out, or given as long as it matches, and two overrides may share a
             // component when their fields differ.
             EXPECT_EQ(Gadget(At(lamp, {0}), 1).label, "spare");
             EXPECT_EQ(Gadget(At(lamp, {0}), 1).speed, 8.0f);
             EXPECT_EQ(Gadget(At(lamp, {0}), 0).label, "bulb");
         }},
    {.name = "an inner object's own fields",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "field": "name", "value": "Dim Bulb"},
                      {"object": 2, "field": "active", "value": false},
                      {"object": 2, "field": "tag", "value": "Glass"},
                      {"object": 2, "field": "layer", "value": 4},
                      {"object": 2, "field": "transform", "value": {"position": [0, 3, 0]}}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject&) {
             GameObject& bulb = At(lamp, {0});
             EXPECT_EQ(bulb.name, "Dim Bulb");
             EXPECT_FALSE(bulb.activeSelf());
             EXPECT_EQ(bulb.tag, "Glass");
             EXPECT_EQ(bulb.layer, 4);
             // A transform override is merged part by part. The bulb is authored at (0, 2, 0) with
             // scale 2; the override lists only a position, so y becomes 3 and the scale stays.
             EXPECT_EQ(bulb.transform().localPosition(), Vector3(0, 3, 0));
             EXPECT_EQ(bulb.transform().localScale(), Vector3(2, 2, 2)) << "parts not listed are kept";
         }},
    {.name = "a behaviour's enabled flag",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 21, "field": "enabled", "value": false}]})",
     .expect = [](World&, GameObject& lamp,
                  GameObject&) { EXPECT_FALSE(At(lamp, {0}).GetComponent<OverrideGizmo>()->enabled()); }},
    {.name = "an object id in a value is an id of the scene's file",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 20, "field": "partner", "value": 100},
                      {"object": 22, "field": "partner", "value": 1}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject& sw) {
             // One override uses two sets of ids: 20 under "object" is looked up in the lamp's
             // file, while 100 in "value" is looked up in the scene's file, where it is the
             // switch.
             EXPECT_EQ(Gadget(At(lamp, {0}), 0).partner.get(), &sw);
             EXPECT_EQ(Gadget(At(lamp, {0}), 1).partner.get(), &lamp) << "id 1 here is the instance itself";
         }},
    {.name = "an asset path in a value",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 20, "field": "tuning", "value": "data/soft.json"}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject&) {
             const OverrideGadget& g = Gadget(At(lamp, {0}));
             // Has to be fatal, as the next lines read through the reference.
             ASSERT_TRUE(g.tuning);
             EXPECT_EQ(g.tuning->path(), "data/soft.json");
             EXPECT_EQ(g.tuning->lives, 9);
         }},
    {.name = "an event's bindings, with targets in the scene's file",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 20, "field": "onHit",
                       "value": [{"target": 101, "component": "OverrideGizmo", "method": "Charge", "args": [3]}]}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject& sw) {
             // The lamp's own binding would add 1 to the bulb's gizmo. After the override a single
             // Invoke adds 3 to the switch and nothing to the bulb; had the lists been joined, the
             // bulb's charge would be 1.
             Gadget(At(lamp, {0})).onHit.Invoke();
             EXPECT_EQ(sw.GetComponent<OverrideGizmo>()->charge, 3);
             EXPECT_EQ(At(lamp, {0}).GetComponent<OverrideGizmo>()->charge, 0)
                 << "the bindings replace the prefab's";
         }},
    {.name = "added components and children come after the prefab's own, overrides still find theirs",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json", "children": [2],
        "components": [{"type": "OverrideGadget", "id": 3, "label": "added"}],
        "overrides": [{"object": 2, "component": "OverrideGadget", "field": "label", "value": "kept place"},
                      {"component": "OverrideGadget", "field": "label", "value": "root"}]},
        {"id": 2, "name": "Moth", "components": [{"type": "OverrideSpinner"}]})",
     .expect =
         [](World&, GameObject& lamp, GameObject&) {
             // The added gadget has the same type as the prefab's, and the override gives only
             // that type. It still means the prefab's own, which stays first, so the added one
             // keeps its label.
             EXPECT_EQ(Gadget(lamp, 0).label, "root");
             EXPECT_EQ(Gadget(lamp, 1).label, "added");
             // Stops here if a child is missing, because the checks below index both.
             ASSERT_EQ(lamp.transform().childCount(), 2);
             EXPECT_EQ(At(lamp, {0}).name, "Bulb");
             // Id 2 is the bulb in the lamp's file and the moth in the scene's. The override's
             // "object" means the bulb, while the instance's "children" list means the moth.
             EXPECT_EQ(Gadget(At(lamp, {0})).label, "kept place");
             EXPECT_EQ(At(lamp, {1}).name, "Moth");
             EXPECT_TRUE(At(lamp, {1}).GetComponent<OverrideSpinner>());
         }},
    {.name = "a prefab made of a prefab instance keeps its own overrides of it",
     .instance = R"({"id": 1, "prefab": "prefabs/post.json"})",
     .expect =
         [](World&, GameObject& post, GameObject&) {
             GameObject& lamp = At(post, {0});
             EXPECT_EQ(lamp.name, "Post Lamp");
             EXPECT_EQ(Gadget(At(lamp, {0})).label, "post bulb");
             // Both the post and the lamp have an object with id 1 in their files. The anchor was
             // authored in the lamp's file, so it must lead to the nested lamp's root and not to
             // the post.
             EXPECT_EQ(Gadget(At(lamp, {0})).anchor.get(), &lamp.transform());
             EXPECT_EQ(At(post, {1}).name, "Base");
         }},
    {.name = "a list of ids goes down into a nested instance, over the prefab's own override",
     .instance = R"({"id": 1, "prefab": "prefabs/post.json",
        "overrides": [{"object": [5, 2], "component": "OverrideGadget", "field": "label", "value": "deep"},
                      {"object": [5, 22], "field": "speed", "value": 2},
                      {"object": 5, "field": "name", "value": "Renamed Lamp"},
                      {"object": 6, "field": "active", "value": false}]})",
     .expect =
         [](World&, GameObject& post, GameObject&) {
             GameObject& lamp = At(post, {0});
             EXPECT_EQ(lamp.name, "Renamed Lamp");
             // In [5, 2] the 5 is looked up in the post's file and the 2 in the lamp's. The label
             // passes through three layers, "bulb" from the lamp, "post bulb" from the post and
             // "deep" from the scene, and the outermost wins.
             EXPECT_EQ(Gadget(At(lamp, {0}), 0).label, "deep");
             EXPECT_EQ(Gadget(At(lamp, {0}), 1).speed, 2.0f);
             EXPECT_FALSE(At(post, {1}).activeSelf());
         }},
    {.name = "two instances down",
     .instance = R"({"id": 1, "prefab": "prefabs/corner.json",
        "overrides": [{"object": [3, 5, 2], "field": "name", "value": "Corner Bulb"},
                      {"object": [3, 5], "component": "OverrideGadget", "field": "partner", "value": 100}]})",
     .expect =
         [](World&, GameObject& corner, GameObject& sw) {
             GameObject& lamp = At(corner, {0, 0});
             EXPECT_EQ(At(lamp, {0}).name, "Corner Bulb");
             // The scene renames this bulb but leaves its label alone, so the label set by the
             // post, one level further in, has to survive.
             EXPECT_EQ(Gadget(At(lamp, {0})).label, "post bulb");
             // The list [3, 5] ends at the lamp instance itself, so the component is looked for on
             // the lamp's root, which holds gadget 10. The value 100 is still an id of the scene's
             // file, however deep the target lies.
             EXPECT_EQ(Gadget(lamp).partner.get(), &sw);
         }},
};

// Runs the table row by row in one fixture. The prefab files stay the same throughout; the cache
// and the scene are new for each row.
TEST_F(PrefabOverrideTest, OverridesChangeTheInstanceAndNeverThePrefab) {
    for (const GoodCase& c : k_goodCases) {
        SCOPED_TRACE(c.name);
        // Makes each row load its prefabs anew, so a template spoilt by one row cannot pass its
        // damage on to the next.
        Assets::Clear();
        std::string error;
        std::unique_ptr<World> scene = Build(SceneWith(c.instance), &error);
        ASSERT_TRUE(scene) << error;
        std::vector<GameObject*> roots;
        scene->GetRootObjects(roots);
        // The instance and the switch are both roots. Fewer than two means the build lost one, and
        // roots[0] below could not be relied on.
        ASSERT_GE(roots.size(), 2u);
        GameObject* sw = nullptr;
        for (GameObject* r : roots)
            if (r->name == "Switch") sw = r;
        ASSERT_TRUE(sw);
        // Relies on roots coming in file order, which puts the instance under test first.
        c.expect(*scene, *roots[0], *sw);

        // The templates are as their files authored them, whatever the instances changed.
        Ref<Prefab> lamp = Assets::Load<Prefab>("prefabs/lamp.json");
        // The lamp suits each row, as the post and corner prefabs also lead down to it. It is
        // loaded while the row's scene is still alive, so the template is compared with a changed
        // copy beside it.
        ASSERT_TRUE(lamp);
        GameObject& bulb = lamp->root().transform().GetChild(0)->gameObject();
        EXPECT_EQ(bulb.name, "Bulb");
        EXPECT_TRUE(bulb.activeSelf());
        EXPECT_EQ(Gadget(bulb).label, "bulb");
        EXPECT_FALSE(Gadget(bulb).partner);
        EXPECT_EQ(Gadget(lamp->root()).speed, 1.5f);
    }
}

// The table tests build a world aside; this one loads the scene into the running host and steps
// it, to show that a rebound event deep in a nested prefab works there too.
TEST_F(PrefabOverrideTest, AnOverriddenInstanceRunsInTheHostLikeAnyObject) {
    WriteFile(m_assets / "scenes/live.json", SceneWith(R"({"id": 1, "prefab": "prefabs/post.json",
        "overrides": [{"object": [5, 20], "field": "onHit",
                       "value": [{"target": 101, "component": "OverrideGizmo", "method": "Charge", "args": [2]}]}]})"));
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow((m_assets / "scenes/live.json").string(), &error)) << error;
    // Lets the loaded scene go through one frame of a sixtieth of a second before the event is
    // fired.
    host.Frame(1.0f / 60);
    GameObject* sw = host.world().Find("Switch");
    // The instance gives no name of its own, so it is found under the name authored on the
    // prefab's root.
    GameObject* post = host.world().Find("Post");
    ASSERT_TRUE(sw && post);
    Gadget(At(*post, {0, 0})).onHit.Invoke();
    // One Invoke of the replaced binding with args [2] gives 2. The lamp's authored binding would
    // have left the switch at 0.
    EXPECT_EQ(sw->GetComponent<OverrideGizmo>()->charge, 2);
}

// ---- bad files ----

struct BadCase {
    const char* name;
    const char* instance;  // the scene's object with id 1
    // Compared as a part of the message, so a row may stop early, for example after "(override of
    // object 2 ('Bulb')", when the rest adds nothing to its case.
    const char* expected;  // the message after "assets/scenes/scene.json: "
    // Rows that leave this and the text out get null pointers from the aggregate initialisation,
    // and the test writes a file only when the path is set.
    const char* extraPath; // another file of the case, or null
    const char* extraText;
};

// A message gives the JSON path of the faulty part, the reason, and the overridden object in
// brackets once it is known. Duplicates are judged by the component found and not by how it was
// written: 20, and 2 with OverrideGadget, are the same gadget, so the second entry is the one
// refused.
const BadCase k_badCases[] = {
    // The overridden object.
    {.name = "unknown object id",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 9, "component": "OverrideGadget", "field": "speed", "value": 2}]})",
     .expected = "$.objects[0].overrides[0].object: prefab 'prefabs/lamp.json' has no object or component "
                 "with id 9"},
    {.name = "an id of the scene's file, not the prefab's",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 100, "field": "name", "value": "x"}]})",
     .expected = "$.objects[0].overrides[0].object: prefab 'prefabs/lamp.json' has no object or component "
                 "with id 100"},
    {.name = "a string for an object",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": "Bulb", "field": "name", "value": "x"}]})",
     .expected = "$.objects[0].overrides[0].object: expected an id of the prefab's file, or a list of ids "
                 "down through nested prefab instances, got a string"},
    {.name = "a list of ids through an object that is no instance",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": [2, 1], "field": "name", "value": "x"}]})",
     .expected = "$.objects[0].overrides[0].object: object 2 of prefab 'prefabs/lamp.json' is not a prefab "
                 "instance"},
    {.name = "a list of ids with an unknown id inside the nested prefab",
     .instance = R"({"id": 1, "prefab": "prefabs/post.json",
        "overrides": [{"object": [5, 7], "field": "name", "value": "x"}]})",
     .expected = "$.objects[0].overrides[0].object: prefab 'prefabs/lamp.json' has no object or component "
                 "with id 7"},
    // The component on it.
    {.name = "a component the object does not have",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "OverrideSpinner", "field": "enabled", "value": false}]})",
     .expected =
         "$.objects[0].overrides[0].component: the object has no OverrideSpinner (override of object 2 "
         "('Bulb') of prefab 'prefabs/lamp.json')"},
    {.name = "an unknown component type",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "OverrideWidget", "field": "speed", "value": 2}]})",
     .expected = "$.objects[0].overrides[0].component: unknown component type 'OverrideWidget' (override of "
                 "object 2 ('Bulb') of prefab 'prefabs/lamp.json')"},
    {.name = "a component id with another type named",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 21, "component": "OverrideGadget", "field": "speed", "value": 2}]})",
     .expected = "$.objects[0].overrides[0].component: the id names a OverrideGizmo, not a OverrideGadget "
                 "(override of component 21 (OverrideGizmo on 'Bulb') of prefab 'prefabs/lamp.json')"},
    {.name = "the transform as a component",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "Transform", "field": "position", "value": [0, 0, 0]}]})",
     .expected = "$.objects[0].overrides[0].component: the transform is overridden as the object's own field "
                 "'transform' (override of object 2 ('Bulb')"},
    // The field.
    {.name = "an unknown field of the component",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "OverrideGadget", "field": "sped", "value": 2}]})",
     .expected =
         "$.objects[0].overrides[0].field: unknown field 'sped' of OverrideGadget (override of object 2 "
         "('Bulb') of prefab 'prefabs/lamp.json')"},
    {.name = "an unknown field of the object",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "field": "speed", "value": 2}]})",
     .expected =
         "$.objects[0].overrides[0].field: unknown field 'speed' of an object (its own are name, tag, "
         "layer, active and transform; a component's field needs 'component') (override of object 2 "
         "('Bulb')"},
    {.name = "an enabled flag on what is not a behaviour",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "field": "enabled", "value": false}]})",
     .expected = "$.objects[0].overrides[0].field: unknown field 'enabled' of an object"},
    {.name = "the same field twice",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 20, "field": "speed", "value": 2}, {"object": 2, "component": "OverrideGadget",
                       "field": "speed", "value": 3}]})",
     .expected =
         "$.objects[0].overrides[1].field: 'speed' is overridden twice on this component (override of "
         "object 2 ('Bulb')"},
    // The value.
    {.name = "a string for a number",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "OverrideGadget", "field": "speed", "value": "fast"}]})",
     .expected = "$.objects[0].overrides[0].value: expected a number, got a string (override of object 2 "
                 "('Bulb') of prefab 'prefabs/lamp.json')"},
    {.name = "a number for an object's active flag",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "field": "active", "value": 0}]})",
     .expected =
         "$.objects[0].overrides[0].value: expected true or false, got an integer (override of object 2 "
         "('Bulb')"},
    {.name = "a misspelt part of a transform",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "field": "transform", "value": {"positon": [0, 0, 0]}}]})",
     .expected =
         "$.objects[0].overrides[0].value.positon: unknown field 'positon' of a transform (override of "
         "object 2 ('Bulb')"},
    {.name = "an id this file does not have",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 20, "field": "partner", "value": 99}]})",
     .expected =
         "$.objects[0].overrides[0].value: no object or component with id 99 in this file (override of "
         "component 20 (OverrideGadget on 'Bulb') of prefab 'prefabs/lamp.json')"},
    {.name = "a missing asset",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 20, "field": "tuning", "value": "data/none.json"}]})",
     .expected =
         "$.objects[0].overrides[0].value: missing asset 'data/none.json' (no file assets/data/none.json) "
         "(override of component 20"},
    {.name = "a binding to an unknown method, two instances down",
     .instance = R"({"id": 1, "prefab": "prefabs/corner.json",
        "overrides": [{"object": [3, 5, 20], "field": "onHit",
                       "value": [{"target": 101, "component": "OverrideGizmo", "method": "Zap"}]}]})",
     .expected =
         "$.objects[0].overrides[0].value[0].method: OverrideGizmo has no bindable method 'Zap' "
         "(override of component [3,5,20] (OverrideGadget on 'Bulb') of prefab 'prefabs/corner.json')"},
    // The override's shape.
    {.name = "overrides on an object that is no instance",
     .instance = R"({"id": 1, "name": "Plain", "overrides": []})",
     .expected =
         "$.objects[0].overrides: only a prefab instance (an object with a 'prefab') takes overrides"},
    {.name = "overrides that are no list",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json", "overrides": {"object": 2}})",
     .expected = "$.objects[0].overrides: expected an array of overrides, got an object"},
    {.name = "an override without a value",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json", "overrides": [{"object": 2, "field": "name"}]})",
     .expected = "$.objects[0].overrides[0]: an override needs a 'value' (override of object 2 ('Bulb')"},
    {.name = "an override with a misspelt key",
     .instance = R"({"id": 1, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "feild": "name", "value": "x"}]})",
     .expected = "$.objects[0].overrides[0].feild: unknown field 'feild' of an override"},
    // Inside a prefab, the message of the prefab's own file.
    {.name = "a bad override inside a prefab",
     .instance = R"({"id": 1, "prefab": "prefabs/sick_post.json"})",
     .expected =
         "$.objects[0].prefab: assets/prefabs/sick_post.json: $.objects[1].overrides[0].value: expected "
         "a number, got a string (override of object 2 ('Bulb') of prefab 'prefabs/lamp.json')",
     .extraPath = "prefabs/sick_post.json",
     .extraText = R"({"objects": [{"id": 1, "children": [2]}, {"id": 2, "prefab": "prefabs/lamp.json",
        "overrides": [{"object": 2, "component": "OverrideGadget", "field": "speed", "value": "x"}]}]})"},
    // Prefabs that include themselves.
    {.name = "a prefab that includes itself",
     .instance = R"({"id": 1, "prefab": "prefabs/self.json"})",
     .expected = "asset 'prefabs/self.json' includes itself: prefabs/self.json -> prefabs/self.json",
     .extraPath = "prefabs/self.json",
     .extraText = R"({"objects": [{"id": 1, "children": [2]}, {"id": 2, "prefab": "prefabs/self.json"}]})"},
    {.name = "a prefab that includes itself through another",
     .instance = R"({"id": 1, "prefab": "prefabs/ring_a.json"})",
     .expected = "asset 'prefabs/ring_a.json' includes itself: prefabs/ring_a.json -> prefabs/ring_b.json -> "
                 "prefabs/ring_c.json -> prefabs/ring_a.json",
     .extraPath = "prefabs/ring_a.json",
     .extraText = R"({"objects": [{"id": 1, "prefab": "prefabs/ring_b.json"}]})"},
};

// A bad file must yield no world at all, a message that leads to the fault, and no leftover
// objects or cached assets.
TEST_F(PrefabOverrideTest, BadOverridesAreRefusedWholeNamingFilePathAndObject) {
    // The rest of the ring of the last row.
    WriteFile(m_assets / "prefabs/ring_b.json",
              R"({"objects": [{"id": 1, "prefab": "prefabs/ring_c.json"}]})");
    // Closes the loop through a child object instead of the root, so the chain a -> b -> c -> a
    // must be noticed wherever the instance stands in its file. The row itself writes ring_a.json.
    WriteFile(m_assets / "prefabs/ring_c.json",
              R"({"objects": [{"id": 1, "children": [2]}, {"id": 2, "prefab": "prefabs/ring_a.json"}]})");
    for (const BadCase& c : k_badCases) {
        SCOPED_TRACE(c.name);
        // Comes before the count below, so that assets kept from elsewhere are not part of the
        // baseline, and the cache check at the end sees only what this row's build left.
        Assets::Clear();
        if (c.extraPath) WriteFile(m_assets / c.extraPath, c.extraText);
        // The host's own objects may be counted here as well, so the check compares before and
        // after instead of expecting zero.
        const std::size_t liveBefore = Object::liveCount();
        std::string error;
        EXPECT_EQ(Build(SceneWith(c.instance), &error), nullptr);
        // Pins the scene's file and the faulty object to the very start of the message. Even when
        // the fault lies inside a prefab's file, the report must begin with the scene that asked
        // for it.
        EXPECT_THAT(error, StartsWith("assets/scenes/scene.json: $.objects[0]"));
        EXPECT_THAT(error, HasSubstr(c.expected));
        // Many rows fail only after the lamp has been read, since the override is checked against
        // its objects. What was made up to that point has to be freed along with the half-built
        // scene.
        EXPECT_EQ(Object::liveCount(), liveBefore) << "objects or assets of the bad file stayed alive";
        // This covers sound prefabs too: a lamp loaded on behalf of a scene that was then refused
        // must not stay in the cache.
        EXPECT_EQ(Assets::cachedCount(), 0u);
    }
}

} // namespace
} // namespace engine
