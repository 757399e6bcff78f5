/*
 * Checks what Destroy and scene unloading do to objects, components and the Refs that point at
 * them. Destroy only marks its target: Refs stay true and no hook runs until ProcessDestroys,
 * which fires OnDisable and OnDestroy and turns the Refs false. UnloadSceneObjects does all of
 * that in the one call. Tests therefore take their Refs first, clear the creation hooks from
 * HookLog, act, and then compare the log and the Refs. Once an object is gone, the plain
 * references to it must not be used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Debug.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::HookLog;
using test::MakeRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

// The world alone: ProcessDestroys stands for the end of a frame, as the host calls it there.
class RefAndDestroyTest : public ::testing::Test {
protected:
    // The log is static and outlives each test's world, so lines from an earlier test could
    // otherwise show up here.
    void SetUp() override { HookLog::lines.clear(); }
    void EndFrame() { world.ProcessDestroys(); }

    World world;
};

TEST_F(RefAndDestroyTest, DestroyingAParentTakesItsWholeHierarchyAtTheEndOfTheFrame) {
    Recorder& parent = MakeRecorder(world, "P");
    Recorder& child = MakeRecorder(world, "C", &parent.gameObject());
    Recorder& grandchild = MakeRecorder(world, "G", &child.gameObject());
    Recorder& sibling = MakeRecorder(world, "S");
    Ref<GameObject> parentObject = &parent.gameObject();
    Ref<GameObject> grandchildObject = &grandchild.gameObject();
    Ref<Transform> childTransform = &child.transform();
    Ref<Recorder> grandchildBehaviour = &grandchild;
    Ref<Recorder> siblingBehaviour = &sibling;
    HookLog::lines.clear();

    world.Destroy(parent.gameObject());
    EXPECT_TRUE(parentObject && grandchildObject && childTransform && grandchildBehaviour);
    // The mark goes down the whole hierarchy at once, although nothing is removed yet.
    EXPECT_TRUE(grandchild.gameObject().isDestroying());
    EXPECT_FALSE(sibling.gameObject().isDestroying());
    EXPECT_TRUE(HookLog::lines.empty());

    EndFrame();
    EXPECT_FALSE(parentObject);
    EXPECT_FALSE(grandchildObject);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(grandchildBehaviour);
    EXPECT_EQ(grandchildBehaviour.get(), nullptr);
    // The hierarchy goes as one: every OnDisable before any OnDestroy.
    EXPECT_EQ(HookLog::Take(), (Lines{"P.OnDisable", "C.OnDisable", "G.OnDisable", "P.OnDestroy",
                                      "C.OnDestroy", "G.OnDestroy"}));
    EXPECT_TRUE(siblingBehaviour);
    // The one object left is the sibling.
    EXPECT_EQ(world.objectCount(), 1u);
}

// A Ref has to tell the object it was made for from a later one in the same place; checking that
// the slot is occupied would make the stale Ref true again.
TEST_F(RefAndDestroyTest, RefStaysFalseWhenTheFreedSlotIsReused) {
    GameObject& doomed = world.CreateGameObject("Doomed");
    Ref<GameObject> stale = &doomed;
    world.Destroy(doomed);
    EndFrame();

    // Several new objects, so that whichever slot policy the table uses, one of them lands in the old slot.
    for (int i = 0; i < 8; ++i)
        world.CreateGameObject("New");
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.get(), nullptr);
}

TEST_F(RefAndDestroyTest, DestroyingAComponentLeavesItsObject) {
    Recorder& r = MakeRecorder(world, "X");
    Ref<GameObject> object = &r.gameObject();
    Ref<Recorder> behaviour = &r;
    HookLog::lines.clear();

    world.Destroy(r);
    EXPECT_TRUE(behaviour);
    EndFrame();
    EXPECT_EQ(HookLog::Take(), (Lines{"X.OnDisable", "X.OnDestroy"}));
    EXPECT_FALSE(behaviour);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    // The one component left is the transform.
    EXPECT_EQ(object->componentCount(), 1u);
    EXPECT_EQ(world.Find("X"), object.get());
}

TEST_F(RefAndDestroyTest, TransformGoesOnlyWithItsObject) {
    // The echo is a global setting, turned off so that anything logged about the refused request
    // stays out of the test output, and turned back on for later tests.
    Debug::SetEchoToStderr(false);
    GameObject& go = world.CreateGameObject("X");
    Ref<Transform> transform = &go.transform();
    // Asking to destroy a transform alone has no effect: the Ref still holds after the end of the
    // frame and the object keeps the same transform.
    world.Destroy(go.transform());
    EndFrame();
    Debug::SetEchoToStderr(true);
    EXPECT_TRUE(transform);
    EXPECT_EQ(&go.transform(), transform.get());
}

// OnDestroy depends on Awake having run, and OnDisable on the behaviour being active and enabled
// at the moment of destruction. A behaviour disabled earlier has had its OnDisable already, so it
// gets OnDestroy alone.
TEST_F(RefAndDestroyTest, OnDestroyOnlyForBehavioursThatWoke) {
    struct Case {
        const char* name;
        bool activeWhenAdded;
        void (*afterAdd)(GameObject&, Recorder&);
        Lines expected;
    };
    const Case cases[] = {
        {.name = "never active: no hook at all",
         .activeWhenAdded = false,
         .afterAdd = [](GameObject&, Recorder&) {},
         .expected = {}},
        {.name = "awake and enabled",
         .activeWhenAdded = true,
         .afterAdd = [](GameObject&, Recorder&) {},
         .expected = {"X.OnDisable", "X.OnDestroy"}},
        {.name = "awake, then disabled",
         .activeWhenAdded = true,
         .afterAdd = [](GameObject&, Recorder& r) { r.setEnabled(false); },
         .expected = {"X.OnDestroy"}},
        {.name = "awake, then object deactivated",
         .activeWhenAdded = true,
         .afterAdd = [](GameObject& go, Recorder&) { go.SetActive(false); },
         .expected = {"X.OnDestroy"}},
        {.name = "added disabled to an inactive object",
         .activeWhenAdded = false,
         .afterAdd = [](GameObject&, Recorder& r) { r.setEnabled(false); },
         .expected = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = world.CreateGameObject("X");
        // Must come before AddComponent, which runs Awake on the spot if the object is active.
        go.SetActive(c.activeWhenAdded);
        Recorder& r = go.AddComponent<Recorder>();
        c.afterAdd(go, r);
        // Drops the hooks of adding and of afterAdd, including an OnDisable from switching off, so
        // expected lists destruction alone.
        HookLog::lines.clear();

        // The object is gone by the end of each round, which lets the cases share one world and
        // one name.
        world.Destroy(go);
        EndFrame();
        EXPECT_EQ(HookLog::Take(), c.expected);
    }
}

TEST_F(RefAndDestroyTest, SceneUnloadKeepsOnlyDontDestroyOnLoadHierarchies) {
    Recorder& kept = MakeRecorder(world, "K");
    Recorder& keptChild = MakeRecorder(world, "KC", &kept.gameObject());
    Recorder& scene = MakeRecorder(world, "S");
    Recorder& sceneChild = MakeRecorder(world, "SC", &scene.gameObject());
    // It has no Recorder and so logs nothing; its Ref and the object count show that unloading
    // reaches inactive objects as well.
    GameObject& inactive = world.CreateGameObject("I");
    inactive.SetActive(false);
    // Only the root is marked. KC survives because it hangs below K.
    world.DontDestroyOnLoad(kept.gameObject());
    Ref<Recorder> keptRef = &kept, keptChildRef = &keptChild, sceneRef = &scene, sceneChildRef = &sceneChild;
    Ref<GameObject> inactiveRef = &inactive;
    HookLog::lines.clear();

    world.UnloadSceneObjects();
    // Unloading destroys at once, without waiting for the end of the frame.
    EXPECT_FALSE(sceneRef);
    EXPECT_FALSE(sceneChildRef);
    EXPECT_FALSE(inactiveRef);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(keptChildRef);
    EXPECT_EQ(HookLog::Take(), (Lines{"S.OnDisable", "SC.OnDisable", "S.OnDestroy", "SC.OnDestroy"}));
    // K and KC remain.
    EXPECT_EQ(world.objectCount(), 2u);

    // The mark is not used up by one unload.
    MakeRecorder(world, "Next");
    // Next is removed by this second unload, so the count comes back to 2.
    world.UnloadSceneObjects();
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(keptChildRef);
    EXPECT_EQ(world.objectCount(), 2u);
    // KC holds a Recorder too, but the search returns the one on its parent K.
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &kept);
}

} // namespace
} // namespace engine
