// Scene, prefab and data-asset files as the loader reads them: every authored field kind, the hierarchy,
// prefab instances, event bindings, and a table of bad files that must each be refused whole, with a message
// that points at the file and the JSON path, leaving the running scene untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/Mesh.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Lines = std::vector<std::string>;

// ---- the authored types these files use ----

// Calls made by bound methods and code listeners, in the order they happened.
struct CallLog {
    // One list for all objects, so the order of calls across different targets can be checked. It
    // is static and outlives a world, and LoaderTest empties it before each test.
    static inline Lines lines;
};

// TestGadget starts at Angry, the middle value, so neither a field reset to zero nor the authored
// Sleepy can be mistaken for the default.
enum class Mood { Calm, Angry, Sleepy };

// A data asset kept in a file of its own. Its defaults matter: a file may list some of the fields,
// and the rest must still read as they do in a fresh TestTuning.
class TestTuning final : public Asset {
public:
    float gravity = -9.81f;
    int lives = 3;
    std::string title = "untitled";
};

class TestGizmo : public Behaviour {
public:
    int charge = 0;
    // Adds to the charge instead of replacing it, so a value authored in the file would still show
    // after a bound call.
    void Charge(int amount) { charge += amount; }
};

// One field of every kind the registry reads, each with a default no file below authors by accident.
class TestGadget : public Behaviour {
public:
    // Counts wakes over all gadgets in the program, including any in a prefab template or a world
    // that was thrown away. That is how a test sees a wake on an object it has no pointer to. Both
    // counters must be reset in SetUp.
    static inline int awakes = 0;
    static inline int destroys = 0;

    float speed = 1.5f;
    int count = 7;
    bool armed = false;
    std::string label = "unset";
    Vector3 offset{1, 2, 3};
    Quaternion turn = Quaternion::Euler(0, 0, 45);
    Color tint{0.1f, 0.2f, 0.3f, 0.4f};
    Mood mood = Mood::Angry;
    Ref<Transform> anchor;
    Ref<GameObject> partner;
    // Files call this field "template", which C++ reserves as a keyword, so the member has another
    // name and the registration below joins the two.
    Ref<GameObject> spawnTemplate; // a prefab
    // Two fields of the same type let one file refer to a gizmo in both ways, by the id of its
    // object and by the id of the component itself.
    Ref<TestGizmo> gizmo;
    Ref<TestGizmo> spare;
    std::vector<Ref<Transform>> waypoints;
    Ref<TestTuning> tuning;
    Ref<Mesh> mesh;
    GameEvent onHit;

    // These flags belong to one instance, where the static counter covers all of them. A test can
    // thus tell which gadget woke, and whether it also started.
    bool awoken = false;
    bool started = false;

    void Awake() override {
        ++awakes;
        awoken = true;
        // As game code does: its own listener, added while waking, after the ones the file bound.
        onHit.AddListener(*this, [this] { CallLog::lines.push_back(gameObject().name + ".fromCode"); });
    }
    void Start() override { started = true; }
    void OnDestroy() override { ++destroys; }

    // The four bindable methods take between them no argument, a float, an int with a string, and
    // a bool, so the bindings exercise each of these argument kinds.
    void Ping() { Log("Ping()"); }
    void Nudge(float by) { Log("Nudge(" + Trimmed(by) + ")"); }
    void Score(int points, std::string what) { Log("Score(" + std::to_string(points) + "," + what + ")"); }
    void Toggle(bool on) { Log(std::string("Toggle(") + (on ? "true" : "false") + ")"); }

private:
    // The object's name goes in front, so a line such as "Left.Ping()" shows which target was
    // called as well as what was called.
    void Log(const std::string& call) { CallLog::lines.push_back(gameObject().name + "." + call); }
    // std::to_string writes six decimals. 2.5 comes as "2.500000" and is cut to "2.5"; 4 comes as
    // "4.000000", is cut to "4." and then loses the point as well.
    static std::string Trimmed(float v) {
        std::string s = std::to_string(v);
        // The search for the last character that is not a zero stops at the decimal point at the
        // latest, so zeros in front of it stay: 10 gives "10", not "1".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
};

// Registration happens while the program's static objects are set up, before any test runs, so the
// loader knows these types by the time it reads a file. The constant is there to make that happen.
static const auto k_tuningType = Register<TestTuning>("TestTuning")
                                     .Field("gravity", &TestTuning::gravity)
                                     .Field("lives", &TestTuning::lives)
                                     .Field("title", &TestTuning::title);
static const auto k_gizmoType =
    Register<TestGizmo>("TestGizmo").Field("charge", &TestGizmo::charge).Method("Charge", &TestGizmo::Charge);
// The strings are the names that files must use. Renaming a member leaves files valid, but
// changing a string here breaks the scenes, the table of bad files and the messages they expect.
static const auto k_gadgetType = Register<TestGadget>("TestGadget")
                                     .Field("speed", &TestGadget::speed)
                                     .Field("count", &TestGadget::count)
                                     .Field("armed", &TestGadget::armed)
                                     .Field("label", &TestGadget::label)
                                     .Field("offset", &TestGadget::offset)
                                     .Field("turn", &TestGadget::turn)
                                     .Field("tint", &TestGadget::tint)
                                     .Field("mood", &TestGadget::mood)
                                     .Field("anchor", &TestGadget::anchor)
                                     .Field("partner", &TestGadget::partner)
                                     .Field("template", &TestGadget::spawnTemplate)
                                     .Field("gizmo", &TestGadget::gizmo)
                                     .Field("spare", &TestGadget::spare)
                                     .Field("waypoints", &TestGadget::waypoints)
                                     .Field("tuning", &TestGadget::tuning)
                                     .Field("mesh", &TestGadget::mesh)
                                     .Field("onHit", &TestGadget::onHit)
                                     .Method("Ping", &TestGadget::Ping)
                                     .Method("Nudge", &TestGadget::Nudge)
                                     .Method("Score", &TestGadget::Score)
                                     .Method("Toggle", &TestGadget::Toggle);

// ---- helpers ----

// Any object of the world by name, active or not.
GameObject* Named(const World& world, std::string_view name) {
    // The first match wins, so a name that several objects share gives the one with the lowest
    // index. A test that must know there is just one has to count them itself.
    for (std::size_t i = 0; i < world.objectCount(); ++i)
        if (world.objectAt(i).name == name) return &world.objectAt(i);
    return nullptr;
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    // Positions that went through a rotation and a scale carry rounding errors, so they are
    // compared by distance. Values copied straight from a file are compared exactly in the tests.
    constexpr float k_tolerance = 1e-4f;
    if (Vector3::Distance(actual, expected) <= k_tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Near(Quaternion actual, Quaternion expected) {
    // One angle covers the whole rotation, so the failure message can say how far apart the two
    // are in degrees.
    constexpr float k_toleranceDegrees = 0.01f;
    float angle = Quaternion::Angle(actual, expected);
    if (angle <= k_toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// The macro comes from the build and must be a string literal, because it is joined to "/assets"
// by placing the two side by side.
const std::string k_testAssets = KESTMOOR_TEST_DATA_DIR "/assets";

// The assets under tests/data/assets, an empty cache and a running host for each case.
class LoaderTest : public ::testing::Test {
protected:
    // The asset root, the cache, the log and the counters are all static, so what an earlier test
    // left in them must be replaced here before a scene is loaded.
    void SetUp() override {
        Assets::SetRoot(k_testAssets);
        Assets::Clear();
        CallLog::lines.clear();
        TestGadget::awakes = 0;
        TestGadget::destroys = 0;
    }
    // Drops the test's assets from the shared cache, so the next test cannot be handed one of them
    // under the same path.
    void TearDown() override { Assets::Clear(); }

    // Builds a file of the test assets aside, as the scene manager does before swapping it in.
    std::unique_ptr<World> BuildAside(const std::string& path) {
        // The result is a separate world that the host does not run, so its objects stay asleep.
        // It is null after a failure, which EXPECT reports without ending the test, hence the
        // ASSERT on it in the callers.
        std::string error;
        std::unique_ptr<World> built = SceneLoader::BuildFile(k_testAssets + "/" + path, &error);
        EXPECT_TRUE(built) << error;
        return built;
    }
    // Loads into the running world through the scene manager, so the objects wake. A failed ASSERT
    // leaves just this helper and the calling test goes on, to fail at its own checks of the
    // objects.
    void Load(const std::string& path) {
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow(path, &error)) << error;
    }

    // The host must be declared before the reference below, since members are initialised in order
    // and the world is taken from it.
    Host host;
    World& world = host.world();
};

// ---- good files ----

TEST_F(LoaderTest, EveryFieldKindLandsWithItsAuthoredValue) {
    std::unique_ptr<World> scene = BuildAside("scenes/fields.json");
    ASSERT_TRUE(scene);
    GameObject* full = Named(*scene, "Full");
    GameObject* sparse = Named(*scene, "Sparse");
    GameObject* gizmos = Named(*scene, "Gizmos");
    GameObject* post = Named(*scene, "Post");
    ASSERT_TRUE(full && sparse && gizmos && post);
    TestGadget* g = full->GetComponent<TestGadget>();
    ASSERT_TRUE(g);

    // Fractions such as 12.5 and 0.25 are exact in binary, so these can be compared with EQ. The
    // rotation is converted from degrees and needs a tolerance.
    EXPECT_EQ(g->speed, 12.5f);
    EXPECT_EQ(g->count, -42);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->label, "north gate");
    EXPECT_EQ(g->offset, Vector3(0.5f, -1, 2));
    // Authored as Euler degrees: a quarter turn about up takes forward to right.
    EXPECT_TRUE(Near(g->turn, Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(g->turn * Vector3::forward(), Vector3::right()));
    EXPECT_EQ(g->tint, (Color{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_EQ(g->mood, Mood::Sleepy);

    // References by id: an object id for a Transform or GameObject field names that object's; for a
    // component field it picks the first such component on the object; a component id names that one.
    EXPECT_EQ(g->anchor.get(), &post->transform());
    EXPECT_EQ(g->partner.get(), sparse);
    std::vector<TestGizmo*> onGizmos = gizmos->GetComponents<TestGizmo>();
    ASSERT_EQ(onGizmos.size(), 2u);
    // Both gizmos sit on one object. An object's id gives the first of them, and the second can be
    // reached through its own id alone.
    EXPECT_EQ(g->gizmo.get(), onGizmos[0]);
    EXPECT_EQ(g->spare.get(), onGizmos[1]);
    EXPECT_EQ(onGizmos[1]->charge, 6);
    ASSERT_EQ(g->waypoints.size(), 3u);
    // The list keeps its authored order, and its entries may name any object of the file.
    EXPECT_EQ(g->waypoints[0].get(), &post->transform());
    EXPECT_EQ(g->waypoints[1].get(), &sparse->transform());
    EXPECT_EQ(g->waypoints[2].get(), &gizmos->transform());

    // References by path: the cached asset itself, and a prefab's template root for a GameObject field.
    Ref<Prefab> lamp = Assets::Load<Prefab>("prefabs/lamp.json");
    ASSERT_TRUE(lamp);
    // The prefab was loaded a second time just above. Equal addresses show that the scene and the
    // test share one cached template, where equal contents could also come from a copy.
    EXPECT_EQ(g->spawnTemplate.get(), &lamp->root());
    EXPECT_EQ(g->tuning.get(), Assets::Load<TestTuning>("data/hard.json").get());
    ASSERT_TRUE(g->tuning);
    EXPECT_EQ(g->tuning->gravity, -20.0f);
    EXPECT_EQ(g->tuning->lives, 1);
    // Compared with a fresh TestTuning instead of a literal, so changing the default title does
    // not break the test.
    EXPECT_EQ(g->tuning->title, TestTuning().title); // not in the file
    ASSERT_TRUE(g->mesh);
    EXPECT_EQ(g->mesh->vertices.size(), 3u);
    EXPECT_EQ(g->mesh->triangles, (std::vector<int>{0, 2, 1}));
}

TEST_F(LoaderTest, FieldsTheFileDoesNotListKeepTheirConstructorDefaults) {
    std::unique_ptr<World> scene = BuildAside("scenes/fields.json");
    ASSERT_TRUE(scene);
    GameObject* sparse = Named(*scene, "Sparse");
    ASSERT_TRUE(sparse);
    TestGadget* g = sparse->GetComponent<TestGadget>();
    ASSERT_TRUE(g);
    // A gadget that belongs to no world and was read from no file, so it holds just what the
    // member initialisers gave it. Changing one of those needs no change here.
    const TestGadget defaults;

    // The two fields this object does list. They prove that its component was really read, and
    // that the defaults below are not simply those of an untouched object.
    EXPECT_EQ(g->speed, 3.0f);
    EXPECT_EQ(g->tint, (Color{1, 0, 0, 1})); // three components: opaque
    EXPECT_EQ(g->count, defaults.count);
    EXPECT_EQ(g->armed, defaults.armed);
    EXPECT_EQ(g->label, defaults.label);
    EXPECT_EQ(g->offset, defaults.offset);
    EXPECT_EQ(g->turn, defaults.turn);
    EXPECT_EQ(g->mood, defaults.mood);
    EXPECT_FALSE(g->anchor);
    EXPECT_FALSE(g->partner);
    EXPECT_FALSE(g->gizmo);
    EXPECT_TRUE(g->waypoints.empty());
    EXPECT_FALSE(g->tuning);
    // Zero means two things: the file bound nothing, and Awake has not run, since that would have
    // added a listener of its own.
    EXPECT_EQ(g->onHit.listenerCount(), 0u);
    EXPECT_TRUE(g->enabled());
    // Nothing in a world built aside has woken.
    EXPECT_FALSE(g->awoken);
    EXPECT_EQ(TestGadget::awakes, 0);
}

TEST_F(LoaderTest, HierarchyFollowsChildrenListsAndKeepsLocalPoses) {
    // Goes through the scene manager this time, since positions and parents are to be checked in
    // the world that runs.
    Load("scenes/hierarchy.json");
    GameObject* crane = Named(world, "Crane");
    GameObject* hook = Named(world, "Hook");
    GameObject* cab = Named(world, "Cab");
    GameObject* load = Named(world, "Load");
    ASSERT_TRUE(crane && hook && cab && load);

    // The count comes first and ends the test if it is wrong, because the lines below ask for
    // children by index.
    ASSERT_EQ(crane->transform().childCount(), 2);
    // The order of the 'children' list, not of the objects in the file.
    EXPECT_EQ(crane->transform().GetChild(0), &cab->transform());
    EXPECT_EQ(crane->transform().GetChild(1), &hook->transform());
    EXPECT_EQ(load->transform().parent(), &hook->transform());
    EXPECT_EQ(crane->transform().parent(), nullptr);

    EXPECT_EQ(hook->transform().localPosition(), Vector3(1, -1, 0));
    EXPECT_EQ(hook->transform().localScale(), Vector3::one());
    EXPECT_TRUE(Near(cab->transform().localRotation(), Quaternion::Euler(0, 0, 30)));
    // Crane at (0, 0.5, 4), turned a quarter about up, scaled 2: local +x becomes world -z.
    EXPECT_TRUE(Near(hook->transform().position(), Vector3(0, -1.5f, 2)));
    // Worked as for the hook, whose (1, -1, 0) doubles to (2, -2, 0), turns to (0, -2, -2) and
    // lands at (0, -1.5, 2). The cab lies 2 units towards world +z from the crane, which is one
    // local unit along -x.
    EXPECT_TRUE(Near(cab->transform().position(), Vector3(0, 0.5f, 6)));
    // The hook's own scale is one, so the 2 comes entirely from the crane.
    EXPECT_TRUE(Near(hook->transform().lossyScale(), Vector3(2, 2, 2)));
}

TEST_F(LoaderTest, InactiveObjectsAndDisabledBehavioursWakeAsAuthored) {
    Load("scenes/hierarchy.json");
    // Start is expected after a frame, not straight after loading, so one has to pass before the
    // started column can be checked.
    host.Frame(1.0f / 60);
    struct Case {
        const char* name;
        bool activeSelf;
        bool activeInHierarchy;
        bool enabled;
        bool awoken;
        bool started;
    };
    // The rows separate what is easily mixed up. A disabled behaviour on an active object wakes
    // without starting; an enabled one under an inactive object does neither. "Tool" is active
    // itself, and just its parent keeps it asleep.
    const Case cases[] = {
        {.name = "Hook",
         .activeSelf = true,
         .activeInHierarchy = true,
         .enabled = true,
         .awoken = true,
         .started = true},
        {.name = "Load", // inactive itself
         .activeSelf = false,
         .activeInHierarchy = false,
         .enabled = true,
         .awoken = false,
         .started = false},
        {.name = "Lamp", // enabled: false still wakes, but never starts
         .activeSelf = true,
         .activeInHierarchy = true,
         .enabled = false,
         .awoken = true,
         .started = false},
        {.name = "Tool", // under an inactive parent
         .activeSelf = true,
         .activeInHierarchy = false,
         .enabled = true,
         .awoken = false,
         .started = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Named(world, c.name);
        ASSERT_TRUE(go);
        TestGadget* g = go->GetComponent<TestGadget>();
        ASSERT_TRUE(g);
        EXPECT_EQ(go->activeSelf(), c.activeSelf);
        EXPECT_EQ(go->activeInHierarchy(), c.activeInHierarchy);
        EXPECT_EQ(g->enabled(), c.enabled);
        // Follows from two of the columns, so it is worked out here and not listed: both the
        // object in its hierarchy and the behaviour itself must be on.
        EXPECT_EQ(g->isActiveAndEnabled(), c.activeInHierarchy && c.enabled);
        EXPECT_EQ(g->awoken, c.awoken);
        EXPECT_EQ(g->started, c.started);
    }

    // What the file left asleep wakes when its parent is switched on.
    GameObject* shed = Named(world, "Shed");
    GameObject* tool = Named(world, "Tool");
    ASSERT_TRUE(shed && tool);
    // No frame follows, so the wake has to happen within SetActive itself, and it has to reach
    // down to the child.
    shed->SetActive(true);
    EXPECT_TRUE(tool->GetComponent<TestGadget>()->awoken);
}

TEST_F(LoaderTest, PrefabInstancesTakeOverridesAndOwnTheirInnerReferences) {
    Load("scenes/prefabs.json");
    GameObject* porch = Named(world, "Porch Lamp");
    GameObject* moth = Named(world, "Moth");
    GameObject* sw = Named(world, "Switch");
    ASSERT_TRUE(porch && moth && sw);
    // All objects called "Lamp" are gathered, since Named would return the first and hide a
    // second. Finding exactly one also shows that the other instance really took its new name.
    std::vector<GameObject*> plain;
    for (std::size_t i = 0; i < world.objectCount(); ++i)
        if (world.objectAt(i).name == "Lamp") plain.push_back(&world.objectAt(i));
    ASSERT_EQ(plain.size(), 1u) << "an instance without a name override keeps the prefab root's name";
    GameObject* other = plain[0];

    Ref<Prefab> prefab = Assets::Load<Prefab>("prefabs/lamp.json");
    ASSERT_TRUE(prefab);
    // The template serves as the yardstick below: what an instance did not override must equal it.
    const GameObject& templ = prefab->root();

    // Overridden: name, tag, layer, position. Kept from the prefab: rotation, components and their values.
    EXPECT_EQ(porch->tag, "Light");
    EXPECT_EQ(porch->layer, 5);
    EXPECT_EQ(porch->transform().localPosition(), Vector3(3, 0, 0));
    EXPECT_TRUE(Near(porch->transform().localRotation(), templ.transform().localRotation()));
    // The plain instance must match the template throughout, which would fail if the overrides
    // meant for the porch lamp had reached the template or its sibling.
    EXPECT_EQ(other->tag, templ.tag);
    EXPECT_EQ(other->transform().localPosition(), templ.transform().localPosition());
    ASSERT_TRUE(porch->GetComponent<TestGadget>());
    // The label and speed come from the prefab's file: neither is the default of TestGadget, which
    // would be "unset" and 1.5.
    EXPECT_EQ(porch->GetComponent<TestGadget>()->label, "lamp root");
    EXPECT_EQ(porch->GetComponent<TestGadget>()->speed, 4.0f);

    // The prefab's own child comes first, then the scene's.
    ASSERT_EQ(porch->transform().childCount(), 2);
    Transform* bulb = porch->transform().GetChild(0);
    EXPECT_EQ(bulb->gameObject().name, "Bulb");
    EXPECT_EQ(porch->transform().GetChild(1), &moth->transform());

    // References inside a prefab point into each instance, never at the template or the other instance.
    for (GameObject* instance : {porch, other}) {
        SCOPED_TRACE(instance->name);
        ASSERT_GE(instance->transform().childCount(), 1);
        // The gadget on the bulb, which is child 0 in both instances. The porch lamp's moth was
        // added by the scene and comes after it.
        TestGadget* inner = instance->transform().GetChild(0)->gameObject().GetComponent<TestGadget>();
        ASSERT_TRUE(inner);
        // The prefab's file names its own root by id. After copying, that reference must lead to
        // the root of the same copy, so each pass compares it with a different object.
        EXPECT_EQ(inner->anchor.get(), &instance->transform());
        EXPECT_EQ(inner->gizmo.get(), instance->GetComponent<TestGizmo>());
        EXPECT_TRUE(inner->awoken);
    }
    // Scene ids name the instance roots.
    TestGadget* s = sw->GetComponent<TestGadget>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->partner.get(), porch);
    // The field wants a TestGizmo and the file gives the id of an instance, so the component is
    // looked up on that instance's root.
    EXPECT_EQ(s->gizmo.get(), other->GetComponent<TestGizmo>());
    EXPECT_EQ(s->gizmo->charge, 9);

    // Two instances of two gadgets each, and the switch: the template itself never wakes.
    EXPECT_EQ(TestGadget::awakes, 5);
    // The template has gadgets too, and waking one would have raised the count above past 2 * 2 +
    // 1 = 5. This checks the root directly.
    EXPECT_FALSE(templ.GetComponent<TestGadget>()->awoken);
    EXPECT_EQ(templ.name, "Lamp");
}

TEST_F(LoaderTest, BindingsRunInAuthoredOrderWithAuthoredArgumentsBeforeCodeListeners) {
    Load("scenes/bindings.json");
    GameObject* bell = Named(world, "Bell");
    GameObject* right = Named(world, "Right");
    ASSERT_TRUE(bell && right);
    TestGadget* g = bell->GetComponent<TestGadget>();
    ASSERT_TRUE(g);
    // Added after loading, when Awake has already added its own listener, so this one must come
    // last.
    g->onHit.AddListener([] { CallLog::lines.push_back("test"); });

    g->onHit.Invoke();
    // The file's five logged calls switch between the two targets, so a loader that grouped them
    // by target would fail here. The listener from Awake and the one added above follow in the
    // order they were added.
    EXPECT_EQ(CallLog::lines, (Lines{"Left.Score(3,gold)", "Right.Nudge(2.5)", "Left.Ping()",
                                     "Right.Toggle(true)", "Left.Nudge(4)", "Bell.fromCode", "test"}));
    // The engine's own bindable method, on the object the id names.
    EXPECT_FALSE(right->activeSelf());
}

TEST_F(LoaderTest, DataAssetsLoadOnceAndKeepUnlistedDefaults) {
    std::string error;
    // The cache was emptied in SetUp, so this call has to read the file and the next one can be
    // answered from the cache.
    Ref<TestTuning> a = Assets::Load<TestTuning>("data/hard.json", &error);
    ASSERT_TRUE(a) << error;
    Ref<TestTuning> b = Assets::Load<TestTuning>("data/hard.json", &error);
    // Compares the references, not the fields: both must lead to the same object.
    EXPECT_EQ(a, b);
    // The asset is known by the path it was asked for, relative to the root, and not by its place
    // on the disk.
    EXPECT_EQ(a->path(), "data/hard.json");
    EXPECT_EQ(a->lives, 1);
    EXPECT_EQ(a->title, TestTuning().title);
    // Asked for as the wrong type, the cached asset is not handed out.
    EXPECT_FALSE(Assets::Load<Mesh>("data/hard.json", &error));
    EXPECT_THAT(error, HasSubstr("data/hard.json"));
}

// ---- bad files ----

// Every bad file starts with this good object (with a behaviour that counts its wakes), so that a loader that
// woke or kept objects before it met the problem would show it.
constexpr std::string_view k_witness =
    R"({"id": 1, "name": "Witness", "children": [50], "components": [{"type": "TestGadget", "id": 51}]},
       {"id": 50, "name": "Witness Child", "components": [{"type": "TestGadget"}]})";

// One bad file and the message it must give. WITNESS expands to two objects, which take indices 0
// and 1, so the first object a row adds is $.objects[2] in its message.
struct BadFile {
    const char* name;
    // WITNESS stands for the good objects above, OUTSIDE (here and in the message) for the absolute path of a
    // valid asset outside the assets folder.
    const char* scene;
    // Matched as a part of the message, so a row may stop early: "expected a number" leaves open
    // what was found instead. The name of the scene file is checked separately.
    const char* expected;
    const char* assetPath = nullptr; // one more file under the assets folder, for the scene to refer to
    // Read just when assetPath is set, so a row needs both or neither.
    const char* assetText = nullptr;
};

// Each row should have one fault, since its message is matched against the first problem reported.
// Rows that bring an asset use different paths, because those files stay on the disk for the rows
// after them.
const BadFile k_badFiles[] = {
    // Not JSON at all.
    {.name = "truncated",
     .scene = R"({"objects": [WITNESS, {"id": 2, "name": "Half)",
     .expected = "$: not valid JSON"},
    {.name = "trailing garbage", .scene = R"({"objects": [WITNESS]} ]})", .expected = "$: not valid JSON"},
    {.name = "number too large for any float",
     .scene = R"({"objects": [WITNESS, {"id": 2, "layer": 1e999}]})",
     .expected = "$: not valid JSON"},
    // The wrong shape.
    {.name = "array at the top",
     .scene = R"([WITNESS])",
     .expected = "$: expected an object {\"objects\": [...]} at the top level, got an array"},
    {.name = "objects is not an array",
     .scene = R"({"objects": {"id": 1}})",
     .expected = "$.objects: expected an array of objects, got an object"},
    {.name = "unknown top-level key",
     .scene = R"({"objects": [WITNESS], "lights": []})",
     .expected = "$.lights: unknown field 'lights' of a scene"},
    {.name = "object is not an object",
     .scene = R"({"objects": [WITNESS, 7]})",
     .expected = "$.objects[2]: expected an object, got an integer"},
    {.name = "unknown object key",
     .scene = R"({"objects": [WITNESS, {"id": 2, "colour": "red"}]})",
     .expected = "$.objects[2].colour: unknown field 'colour' of an object"},
    // Components and fields.
    {.name = "unknown component type",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestWidget"}]}]})",
     .expected = "$.objects[2].components[0].type: unknown component type 'TestWidget'"},
    {.name = "a data asset type used as a component",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestTuning"}]}]})",
     .expected = "$.objects[2].components[0].type: unknown component type 'TestTuning'"},
    {.name = "unknown field",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "sped": 2}]}]})",
     .expected = "$.objects[2].components[0].sped: unknown field 'sped' of TestGadget"},
    {.name = "string for a float",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "speed": "fast"}]}]})",
     .expected = "$.objects[2].components[0].speed: expected a number, got a string"},
    {.name = "float for an int",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "count": 2.5}]}]})",
     .expected = "$.objects[2].components[0].count: expected an integer, got a number"},
    {.name = "float beyond the float range",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "speed": 1e39}]}]})",
     .expected = "$.objects[2].components[0].speed: a number beyond the range of a float"},
    {.name = "Vector3 beyond the float range",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "offset": [1, -4e38, 2]}]}]})",
     .expected = "$.objects[2].components[0].offset[1]: a number beyond the range of a float"},
    {.name = "a key repeated",
     .scene = R"({"objects": [WITNESS, {"id": 2, "name": "A", "name": "B"}]})",
     .expected = "$: not valid JSON: the key \"name\" appears more than once"},
    {.name = "nested past any file's need",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "name": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}]})",
     .expected = "$: not valid JSON: nested deeper than 256 levels"},
    {.name = "int out of range",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "count": 3000000000}]}]})",
     .expected = "$.objects[2].components[0].count: integer out of range"},
    {.name = "two numbers for a Vector3",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "offset": [1, 2]}]}]})",
     .expected = "$.objects[2].components[0].offset: expected an array of 3 numbers, got an array of 2"},
    {.name = "a string inside a Vector3",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "offset": [1, "up", 2]}]}]})",
     .expected = "$.objects[2].components[0].offset[1]: expected a number, got a string"},
    {.name = "number for a bool",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "armed": 1}]}]})",
     .expected = "$.objects[2].components[0].armed: expected true or false, got an integer"},
    {.name = "five numbers for a Color",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tint": [1, 1, 1, 1, 1]}]}]})",
     .expected = "$.objects[2].components[0].tint: expected an array of 3 or 4 numbers, got an array of 5"},
    {.name = "layer out of range",
     .scene = R"({"objects": [WITNESS, {"id": 2, "layer": 32}]})",
     .expected = "$.objects[2].layer: a layer is between 0 and 31"},
    {.name = "transform with a misspelt key",
     .scene = R"({"objects": [WITNESS, {"id": 2, "transform": {"positon": [0, 0, 0]}}]})",
     .expected = "$.objects[2].transform.positon: unknown field 'positon' of a transform"},
    // References by id.
    {.name = "reference to a missing id",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "partner": 99}]}]})",
     .expected = "$.objects[2].components[0].partner: no object or component with id 99 in this file"},
    {.name = "missing id inside a list",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "waypoints": [1, 98]}]}]})",
     .expected = "$.objects[2].components[0].waypoints[1]: no object or component with id 98 in this file"},
    {.name = "component reference to an object without that component",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "gizmo": 1}]}]})",
     .expected = "$.objects[2].components[0].gizmo: the object with this id has no TestGizmo"},
    {.name = "asset path for an object reference",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "anchor": "data/t.json"}]}]})",
     .expected = "$.objects[2].components[0].anchor: expected an object id, got a path"},
    {.name = "duplicate object id",
     .scene = R"({"objects": [WITNESS, {"id": 2}, {"id": 2}]})",
     .expected = "$.objects[3].id: id 2 is used twice in this file"},
    {.name = "component id equal to an object id",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "id": 1}]}]})",
     .expected = "$.objects[2].components[0].id: id 1 is used twice in this file"},
    // Event bindings.
    {.name = "binding to an unknown method",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Explode"}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].method: TestGadget has no bindable method 'Explode'"},
    {.name = "binding with too few arguments",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Score", "args": [3]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].args: TestGadget.Score takes 2 argument(s), got 1"},
    {.name = "binding with arguments for a method that takes none",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Ping", "args": [true]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].args: TestGadget.Ping takes 0 argument(s), got 1"},
    {.name = "binding with a string for an int",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Score", "args": ["3", "gold"]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].args[0]: expected an integer, got a string"},
    {.name = "binding with a number for a bool",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Toggle", "args": [0]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].args[0]: expected true or false, got an integer"},
    {.name = "binding with a string for a float",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Nudge", "args": ["far"]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].args[0]: expected a number, got a string"},
    {.name = "binding with a float beyond the float range",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGadget", "method": "Nudge", "args": [1e39]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].args[0]: a number beyond the range of a float"},
    {.name = "binding to an unknown component type",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestWidget", "method": "Ping"}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].component: unknown component type 'TestWidget'"},
    {.name = "binding to a type the target does not have",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 1, "component": "TestGizmo", "method": "Charge", "args": [1]}]}]}]})",
     .expected = "$.objects[2].components[0].onHit[0].target: the object with this id has no TestGizmo"},
    {.name = "binding to a missing target",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "onHit": [{"target": 77, "component": "TestGadget", "method": "Ping"}]}]}]})",
     .expected =
         "$.objects[2].components[0].onHit[0].target: no object or component with id 77 in this file"},
    // Assets.
    {.name = "missing asset",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "data/nope.json"}]}]})",
     .expected = "$.objects[2].components[0].tuning: missing asset 'data/nope.json'"},
    {.name = "asset path up out of the folder",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "../secret.json"}]}]})",
     .expected = "$.objects[2].components[0].tuning: asset path '../secret.json' leaves the assets folder"},
    {.name = "asset path up out through a folder",
     .scene = R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget",
         "tuning": "data/../../secret.json"}]}]})",
     .expected =
         "$.objects[2].components[0].tuning: asset path 'data/../../secret.json' leaves the assets folder"},
    {.name = "absolute asset path",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "OUTSIDE"}]}]})",
     .expected =
         "$.objects[2].components[0].tuning: asset path 'OUTSIDE' must be relative to the assets folder"},
    {.name = "symbolic link out of the folder",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "link.json"}]}]})",
     .expected = "$.objects[2].components[0].tuning: asset path 'link.json' leaves the assets folder"},
    {.name = "asset of the wrong type",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "meshes/m.json"}]}]})",
     .expected = "$.objects[2].components[0].tuning: 'meshes/m.json' is not a TestTuning",
     .assetPath = "meshes/m.json",
     .assetText =
         R"({"type": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 2, 1]})"},
    {.name = "data asset of an unknown type",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "data/odd.json"}]}]})",
     .expected = "$.objects[2].components[0].tuning: assets/data/odd.json: $.type: unknown data asset type "
                 "'TestWidget'",
     .assetPath = "data/odd.json",
     .assetText = R"({"type": "TestWidget", "gravity": 1})"},
    {.name = "data asset with a bad field",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "data/bad.json"}]}]})",
     .expected = "$.objects[2].components[0].tuning: assets/data/bad.json: $.lives: expected an integer, got "
                 "a string",
     .assetPath = "data/bad.json",
     .assetText = R"({"type": "TestTuning", "lives": "nine"})"},
    {.name = "mesh with an index out of range",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "mesh": "meshes/bad.json"}]}]})",
     .expected = "$.objects[2].components[0].mesh: assets/meshes/bad.json: $: triangle index 3 at position 2 "
                 "is outside the 3 vertices",
     .assetPath = "meshes/bad.json",
     .assetText =
         R"({"type": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]})"},
    {.name = "prefab file with two roots",
     .scene = R"({"objects": [WITNESS, {"id": 2, "prefab": "prefabs/twins.json"}]})",
     .expected = "$.objects[2].prefab: assets/prefabs/twins.json: $: a prefab has exactly one root object; "
                 "this file has 2",
     .assetPath = "prefabs/twins.json",
     .assetText = R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}]})"},
    {.name = "prefab with a bad component inside",
     .scene = R"({"objects": [WITNESS, {"id": 2, "prefab": "prefabs/sick.json"}]})",
     .expected =
         "$.objects[2].prefab: assets/prefabs/sick.json: $.objects[0].components[0].speed: expected a number",
     .assetPath = "prefabs/sick.json",
     .assetText = R"({"objects": [{"id": 1, "components": [{"type": "TestGadget", "speed": []}]}]})"},
    {.name = "data asset used as a prefab",
     .scene = R"({"objects": [WITNESS, {"id": 2, "prefab": "data/t.json"}]})",
     .expected = "$.objects[2].prefab: 'data/t.json' is not a prefab",
     .assetPath = "data/t.json",
     .assetText = R"({"type": "TestTuning"})"},
    {.name = "prefab instance adding a component of an unknown type",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "prefab": "prefabs/one.json", "components": [{"type": "TestWidget"}]}]})",
     .expected = "$.objects[2].components[0].type: unknown component type 'TestWidget'",
     .assetPath = "prefabs/one.json",
     .assetText = R"({"objects": [{"id": 1, "name": "One"}]})"},
    // Good assets met before the problem must not stay behind either.
    {.name = "a good prefab, then an unknown type",
     .scene = R"({"objects": [WITNESS, {"id": 2, "prefab": "prefabs/good.json"},
         {"id": 3, "components": [{"type": "TestWidget"}]}]})",
     .expected = "$.objects[3].components[0].type: unknown component type 'TestWidget'",
     .assetPath = "prefabs/good.json",
     .assetText = R"({"objects": [{"id": 1, "name": "Good", "components": [{"type": "TestGadget"}]}]})"},
    {.name = "a good data asset, then a bad value",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "components": [{"type": "TestGadget", "tuning": "data/ok.json",
         "waypoints": "many"}]}]})",
     .expected = "$.objects[2].components[0].waypoints: expected an array, got a string",
     .assetPath = "data/ok.json",
     .assetText = R"({"type": "TestTuning", "lives": 2})"},
    // The hierarchy.
    {.name = "parent cycle",
     .scene = R"({"objects": [WITNESS, {"id": 2, "children": [3]}, {"id": 3, "children": [2]}]})",
     .expected = "$.objects[2]: parent cycle"},
    {.name = "longer parent cycle",
     .scene =
         R"({"objects": [WITNESS, {"id": 2, "children": [3]}, {"id": 3, "children": [4]}, {"id": 4, "children": [2]}]})",
     .expected = "$.objects[2]: parent cycle"},
    {.name = "child of two parents",
     .scene = R"({"objects": [WITNESS, {"id": 2, "children": [4]}, {"id": 3, "children": [4]}, {"id": 4}]})",
     .expected = "$.objects[3].children[0]: object 4 is listed as a child of two objects"},
    {.name = "self-child",
     .scene = R"({"objects": [WITNESS, {"id": 2, "children": [2]}]})",
     .expected = "$.objects[2].children[0]: object 2 cannot be its own child"},
    {.name = "child id that names nothing",
     .scene = R"({"objects": [WITNESS, {"id": 2, "children": [9]}]})",
     .expected = "$.objects[2].children[0]: no object with id 9 in this file"},
    {.name = "child id of a component",
     .scene = R"({"objects": [WITNESS, {"id": 2, "children": [51]}]})",
     .expected = "$.objects[2].children[0]: no object with id 51 in this file"},
};

std::string Expand(std::string_view text, const std::string& outside) {
    std::string s(text);
    // Each search goes on behind the text just put in, so a value that contained its own token
    // could not make the loop endless. WITNESS is replaced first, which means an OUTSIDE within it
    // would be replaced as well. Text without either token comes back unchanged.
    for (auto [token, value] : {std::pair<std::string_view, std::string_view>{"WITNESS", k_witness},
                                std::pair<std::string_view, std::string_view>{"OUTSIDE", outside}})
        for (auto p = s.find(token); p != std::string::npos; p = s.find(token, p + value.size()))
            s.replace(p, token.size(), value);
    return s;
}

void WriteFile(const fs::path& path, std::string_view text) {
    // Rows put their assets into folders such as data, meshes or prefabs that SetUp does not make.
    fs::create_directories(path.parent_path());
    // The old contents are dropped. All rows reuse one scene path, and the end of a longer earlier
    // scene would otherwise remain after a shorter one and spoil its JSON.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// An assets folder of its own in a temporary directory, with a valid data asset just outside it (so that a
// path escaping the folder would find a loadable file), a symbolic link inside pointing at it, and a good
// scene running in the host.
class BadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        // Tests in one process share the name, but run one after another.
        m_dir = fs::temp_directory_path() / ("kestmoor-badfiles-" + std::to_string(::getpid()));
        // A run that was cut short may have left a folder with the same id. Its symbolic link
        // would make the creation of the new one fail.
        fs::remove_all(m_dir);
        m_assets = m_dir / "assets";
        fs::create_directories(m_assets / "scenes");
        m_outside = (m_dir / "secret.json").string();
        // A valid asset, so a path that got out of the folder would load without complaint. The
        // rows can pass just if the path itself is refused.
        WriteFile(m_outside, R"({"type": "TestTuning", "lives": 99})");
        fs::create_symlink(m_outside, m_assets / "link.json");
        WriteFile(m_assets / "scenes/good.json",
                  R"({"objects": [{"id": 1, "name": "Street", "children": [2],
                                   "components": [{"type": "TestGadget"}]},
                                  {"id": 2, "name": "Lamp Post", "components": [{"type": "TestGadget"}]},
                                  {"id": 3, "name": "Car", "components": [{"type": "TestGizmo"}]}]})");
        Assets::SetRoot(m_assets.string());
        Assets::Clear();
        // Reset before the good scene loads, so its own two gadgets count as wakes. No destroys
        // must be added from here to the end of the test.
        TestGadget::awakes = 0;
        TestGadget::destroys = 0;
        std::string error;
        // Takes an absolute path, as the bad scene does later. The relative rule in the table is
        // about assets that a scene refers to.
        ASSERT_TRUE(SceneManager::LoadSceneNow((m_assets / "scenes/good.json").string(), &error)) << error;
    }
    void TearDown() override {
        Assets::Clear();
        // The root is shared by the whole program, so it returns to the game's own assets before
        // this temporary folder is removed.
        Assets::SetRoot(KESTMOOR_ASSETS_DIR);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be deleted does
        // not fail a test that has otherwise passed.
        fs::remove_all(m_dir, ec);
    }

    Host host;
    fs::path m_dir;
    fs::path m_assets;
    std::string m_outside;
};

TEST_F(BadFileTest, EveryBadFileIsRefusedWholeWithItsFileAndPathNamed) {
    const std::string badPath = (m_assets / "scenes/bad.json").string();
    // Messages show the path from the assets folder onwards, without the temporary directory in
    // front of it.
    const std::string shownAs = "assets/scenes/bad.json: ";
    World& world = host.world();
    // Kept as a copy, so it still holds the old path if a load should replace the active scene.
    const Scene running = SceneManager::GetActiveScene();
    ASSERT_EQ(running.name, "good");

    for (const BadFile& row : k_badFiles) {
        SCOPED_TRACE(row.name);
        // The last row's assets must go before the counts are taken. A cached one would also be
        // handed out without its file being read.
        Assets::Clear();
        WriteFile(badPath, Expand(row.scene, m_outside));
        if (row.assetPath) WriteFile(m_assets / row.assetPath, row.assetText);

        // Built aside, as the app does at start-up.
        const std::size_t liveBefore = Object::liveCount();
        std::string error;
        EXPECT_EQ(SceneLoader::BuildFile(badPath, &error), nullptr);
        EXPECT_THAT(error, StartsWith(shownAs + "$"));
        // The expected text is expanded too, because the message for an absolute path repeats that
        // path, which is known just when the test runs.
        EXPECT_THAT(error, HasSubstr(Expand(row.expected, m_outside)));
        EXPECT_EQ(Object::liveCount(), liveBefore) << "objects or assets of the bad file stayed alive";
        // The cache was empty at the start of the row, so this also covers good assets that were
        // loaded before the problem was met.
        EXPECT_EQ(Assets::cachedCount(), 0u);

        // Through the scene manager, over the running scene: the same message, and the scene stays as it was.
        std::vector<Ref<GameObject>> before;
        // References to the very objects of the running scene. The count alone would not notice a
        // scene that was torn down and built again with as many objects.
        for (std::size_t i = 0; i < world.objectCount(); ++i)
            before.emplace_back(world.objectAt(i));
        const int loadsBefore = SceneManager::loadCount();
        const int awakesBefore = TestGadget::awakes;
        std::string managerError;
        EXPECT_FALSE(SceneManager::LoadSceneNow(badPath, &managerError));
        // Compared with the message from the first attempt, which has already been checked, so
        // both ways of loading must report the same problem in the same words.
        EXPECT_EQ(managerError, error);
        EXPECT_EQ(Object::liveCount(), liveBefore);
        // The witness objects carry gadgets and are valid, so a loader that woke objects as it
        // read them would raise this count before reaching the fault.
        EXPECT_EQ(TestGadget::awakes, awakesBefore) << "something of the bad file woke";
        // Compared with zero and not with a value from before the row, so one teardown in any row
        // shows in that row and in those after it.
        EXPECT_EQ(TestGadget::destroys, 0) << "the running scene was torn down";
        EXPECT_EQ(SceneManager::loadCount(), loadsBefore);
        EXPECT_EQ(SceneManager::GetActiveScene().path, running.path);
        EXPECT_EQ(world.objectCount(), before.size());
        for (const Ref<GameObject>& r : before)
            EXPECT_TRUE(r);
    }
    // The running scene still runs.
    host.Frame(1.0f / 60);
    GameObject* street = world.Find("Street");
    ASSERT_TRUE(street);
    EXPECT_TRUE(street->GetComponent<TestGadget>()->started);
}

TEST_F(BadFileTest, AFileThatIsMissingOrUnreadableIsNamed) {
    // Lies in a folder that exists, so the file itself is the one thing missing.
    const std::string missing = (m_assets / "scenes/none.json").string();
    std::string error;
    EXPECT_EQ(SceneLoader::BuildFile(missing, &error), nullptr);
    EXPECT_THAT(error, HasSubstr("assets/scenes/none.json"));
    // Emptied so that the second check cannot pass on the message left by the first.
    error.clear();
    EXPECT_FALSE(SceneManager::LoadSceneNow(missing, &error));
    EXPECT_THAT(error, HasSubstr("none.json"));
    // As with a bad file, the scene that was running stays the active one.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "good");
}

} // namespace
} // namespace engine
