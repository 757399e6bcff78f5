/*
 * Copies a small hierarchy with World::Instantiate and checks what the copy holds, what its
 * references name and how much of it existed when its components woke. Build makes the same turret
 * in a live or an inert world, the copy goes into the live world both times, and the components'
 * Awake hooks store what they see at that moment for the test to compare afterwards. Which members
 * of a Turret are copied is decided by its Field registrations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::HookLog;
using test::Recorder;
using Lines = std::vector<std::string>;

// Looks, while it wakes, for the child of a sibling object: only there if the whole copy exists by then.
class GripFinder : public Behaviour {
public:
    Transform* gripAtAwake = nullptr;
    void Awake() override {
        HookLog::Add(gameObject().name + ".Awake");
        Transform* right = transform().parent() ? transform().parent()->Find("Right") : nullptr;
        gripAtAwake = right ? right->Find("Grip") : nullptr;
    }
};

class Turret : public Behaviour {
public:
    Ref<Transform> muzzle;
    Ref<GameObject> target;
    Ref<GripFinder> finder;
    std::vector<Ref<Transform>> waypoints;
    float range = 0.0f;
    int ammo = 0;
    bool armed = false;
    std::string label;
    Vector3 offset;
    int notAuthored = 0; // not registered: a copy starts from the default

    // A snapshot of what muzzle named during Awake; muzzle itself, read after Instantiate, could
    // not show whether it was fixed before the wake or after.
    Transform* muzzleAtAwake = nullptr;
    void Awake() override {
        HookLog::Add(gameObject().name + ".Awake");
        muzzleAtAwake = muzzle.get();
    }
};

// The registration runs with the static initialisers; a new field of Turret that a copy should
// keep needs its own line here.
static const auto k_turretType = Register<Turret>("InstantiateTest.Turret")
                                     .Field("muzzle", &Turret::muzzle)
                                     .Field("target", &Turret::target)
                                     .Field("finder", &Turret::finder)
                                     .Field("waypoints", &Turret::waypoints)
                                     .Field("range", &Turret::range)
                                     .Field("ammo", &Turret::ammo)
                                     .Field("armed", &Turret::armed)
                                     .Field("label", &Turret::label)
                                     .Field("offset", &Turret::offset);
static const auto k_finderType = Register<GripFinder>("InstantiateTest.GripFinder");

// Turret [Turret]
//   Left [GripFinder]
//   Right
//     Grip [Recorder]
//   Muzzle
// and, outside the hierarchy, Player.
struct Original {
    GameObject& root;
    GameObject& player;
};

GameObject& Child(World& w, GameObject& parent, const char* name) {
    GameObject& go = w.CreateGameObject(name);
    go.transform().SetParent(&parent.transform());
    return go;
}

Original Build(World& w) {
    GameObject& root = w.CreateGameObject("Turret");
    GameObject& left = Child(w, root, "Left");
    GameObject& right = Child(w, root, "Right");
    GameObject& grip = Child(w, right, "Grip");
    GameObject& muzzle = Child(w, root, "Muzzle");
    GameObject& player = w.CreateGameObject("Player");
    GripFinder& finder = left.AddComponent<GripFinder>();
    grip.AddComponent<Recorder>();
    Turret& t = root.AddComponent<Turret>();
    t.muzzle = &muzzle.transform();
    t.target = &player;
    t.finder = &finder;
    // One entry inside the hierarchy and one outside, so the references of one list must be
    // handled one by one.
    t.waypoints = {&grip.transform(), &player.transform()};
    t.range = 12.5f;
    t.ammo = 30;
    t.armed = true;
    t.label = "north gate";
    t.offset = {1.0f, -2.0f, 3.5f};
    // Not the default, so a copy that reads 0 was not given this value.
    t.notAuthored = 7;
    return {root, player};
}

TEST(InstantiateTest, CopyPointsInsideItselfKeepsOutsideReferencesAndWakesWhole) {
    struct Case {
        const char* name;
        World::Kind source;
    };
    const Case cases[] = {
        {.name = "from an object of the live world", .source = World::Kind::Live},
        {.name = "from a prefab's inert world", .source = World::Kind::Inert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World live;
        World inert(World::Kind::Inert);
        // Player is made in the same world as the turret, so in the inert case the live copy ends
        // up with references into the inert world.
        World& from = c.source == World::Kind::Live ? live : inert;
        const Original original = Build(from);
        const Turret& source = *original.root.GetComponent<Turret>();
        // Drops any hooks run while building, so the Take below holds those of Instantiate alone.
        HookLog::lines.clear();

        GameObject& copy = live.Instantiate(original.root);

        EXPECT_EQ(copy.name, "Turret(Clone)");
        // Grip counts under Right and Player stands outside, which leaves Left, Right and Muzzle.
        ASSERT_EQ(copy.transform().childCount(), 3);
        Transform* left = copy.transform().Find("Left");
        Transform* right = copy.transform().Find("Right");
        Transform* muzzle = copy.transform().Find("Muzzle");
        ASSERT_TRUE(left && right && muzzle);
        Transform* grip = right->Find("Grip");
        ASSERT_NE(grip, nullptr);
        Turret* turret = copy.GetComponent<Turret>();
        GripFinder* finder = left->GetComponent<GripFinder>();
        ASSERT_TRUE(turret && finder);

        // References into the copied hierarchy now name the copies; the one outside it is kept.
        EXPECT_EQ(turret->muzzle.get(), muzzle);
        EXPECT_EQ(turret->finder.get(), finder);
        ASSERT_EQ(turret->waypoints.size(), 2u);
        EXPECT_EQ(turret->waypoints[0].get(), grip);
        EXPECT_EQ(turret->waypoints[1].get(), &original.player.transform());
        EXPECT_EQ(turret->target.get(), &original.player);
        // Turning the copy's references must not touch the source, which still names its own
        // Muzzle in its own world.
        EXPECT_NE(turret->muzzle.get(), source.muzzle.get());
        EXPECT_EQ(source.muzzle->gameObject().name, "Muzzle");
        EXPECT_EQ(&source.muzzle->gameObject().world(), &from);

        EXPECT_EQ(turret->range, 12.5f);
        EXPECT_EQ(turret->ammo, 30);
        EXPECT_TRUE(turret->armed);
        EXPECT_EQ(turret->label, "north gate");
        EXPECT_EQ(turret->offset, (Vector3{1.0f, -2.0f, 3.5f}));
        EXPECT_EQ(turret->notAuthored, 0);

        // One Awake per component, after every object of the copy existed and every reference was fixed.
        EXPECT_EQ(HookLog::Take(),
                  (Lines{"Turret(Clone).Awake", "Left.Awake", "Grip.Awake", "Grip.OnEnable"}));
        // Left wakes before Grip in the list above, so finding Grip from Left shows that objects
        // later in the order already existed.
        EXPECT_EQ(finder->gripAtAwake, grip);
        EXPECT_EQ(turret->muzzleAtAwake, muzzle);
        EXPECT_TRUE(grip->GetComponent<Recorder>()->isActiveAndEnabled());
    }
    // The worlds of the last case are gone by now; the static log is left empty for later tests.
    HookLog::lines.clear();
}

} // namespace
} // namespace engine
