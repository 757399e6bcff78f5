// Rigid bodies under the fixed step: falling and resting, forces, moves to a position, bumping into
// character controllers; and colliders and bodies authored in scene files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using test::ExpectNear;

// Adds a force on each fixed update while it has steps left, as a force field or a water volume does.
class Pusher : public Behaviour {
public:
    Vector3 force;
    ForceMode mode = ForceMode::Force;
    // Counts down by one per fixed update, so it fixes how long the push lasts: 50 for a sustained
    // force, 1 for an impulse or a velocity change. At the default 0 a new Pusher does nothing
    // until a test sets it.
    int steps = 0;
    void FixedUpdate() override {
        if (steps <= 0) return;
        --steps;
        GetComponent<Rigidbody>()->AddForce(force, mode);
    }
};

// The helpers are public because the table tests call them on a local fixture object from outside
// that object's class; protected access would not compile there.
class RigidbodyTest : public test::PhysicsFixture {
public:
    // Makes a cube of edge 'size' centred on 'at' and gives it a body. With the default edge of
    // 0.5, a crate at rest on a floor at y = 0 has its centre at y = 0.25, a number the tests
    // below rely on.
    Rigidbody& Crate(const std::string& name, Vector3 at, float size = 0.5f, float mass = 1.0f) {
        BoxCollider& box = Box(name, at, {size, size, size});
        Rigidbody& rb = box.gameObject().AddComponent<Rigidbody>();
        rb.setMass(mass);
        return rb;
    }
    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            host.Frame(Time::fixedDeltaTime());
    }
};

TEST_F(RigidbodyTest, ABoxFallsAndRestsOnTheFloor) {
    Floor();
    Rigidbody& rb = Crate("Crate", {0, 3, 0});
    EXPECT_EQ(rb.GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
    // Still free fall: from y = 3 the crate needs about 37 steps of 0.02 s to reach the floor.
    // After 25 it has dropped 9.81 * 0.0004 * 325 = 1.275 and moves at -4.905, so contact plays no
    // part in the two checks that follow.
    Steps(25);
    // The step integrates velocity first, then position: after n steps the drop is g dt^2 n (n + 1) / 2.
    const float g = 9.81f, dt = Time::fixedDeltaTime();
    EXPECT_NEAR(rb.position().y, 3.0f - g * dt * dt * 25 * 26 / 2, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -g * dt * 25, 1e-3f);
    // Three more seconds cover the rest of the fall and the settling; the centre must then be half
    // an edge above the floor, at 0.25.
    Steps(150);
    EXPECT_NEAR(rb.position().y, 0.25f, 0.01f);
    EXPECT_LT(rb.velocity().magnitude(), 0.05f);
    // The body and its transform hold the position separately, so a step has to write the result
    // back; the collider's bounds on the next line must follow too.
    EXPECT_NEAR(rb.transform().position().y, rb.position().y, 1e-6f);
    EXPECT_NEAR(rb.GetComponent<BoxCollider>()->bounds().min().y, 0.0f, 0.01f);
}

TEST_F(RigidbodyTest, ForcesChangeTheVelocityByTheirMode) {
    struct Case {
        const char* name;
        float mass;
        Vector3 force;
        ForceMode mode;
        // How many fixed updates apply the force. Keep it below the 60 steps each case runs, or
        // the push is cut short and the gain comes out too small.
        int steps;
        float expectedGain; // upward speed gained over a body that got no force
    };
    const Case cases[] = {
        {.name = "10 up for one second on mass 1",
         .mass = 1,
         .force = {0, 10, 0},
         .mode = ForceMode::Force,
         .steps = 50,
         .expectedGain = 10},
        {.name = "10 up for one second on mass 2",
         .mass = 2,
         .force = {0, 10, 0},
         .mode = ForceMode::Force,
         .steps = 50,
         .expectedGain = 5},
        {.name = "acceleration ignores the mass",
         .mass = 3,
         .force = {0, 10, 0},
         .mode = ForceMode::Acceleration,
         .steps = 50,
         .expectedGain = 10},
        {.name = "one impulse of 10 on mass 2",
         .mass = 2,
         .force = {0, 10, 0},
         .mode = ForceMode::Impulse,
         .steps = 1,
         .expectedGain = 5},
        {.name = "one velocity change of 3",
         .mass = 4,
         .force = {0, 3, 0},
         .mode = ForceMode::VelocityChange,
         .steps = 1,
         .expectedGain = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TestBody is pure virtual in gtest, so an empty one is needed to make a fixture by hand.
        // Each case gets its own, destroyed at the end of the iteration.
        struct Local : RigidbodyTest {
            void TestBody() override {}
        } w;
        // The control body has the same mass and starting height but gets no force, so subtracting
        // its velocity cancels gravity and leaves only the gain. The two fall 10 apart from y =
        // 100 with no floor, so neither touches anything in the 60 steps.
        Rigidbody& control = w.Crate("Control", {-5, 100, 0}, 0.5f, c.mass);
        Rigidbody& pushed = w.Crate("Pushed", {5, 100, 0}, 0.5f, c.mass);
        Pusher& p = pushed.gameObject().AddComponent<Pusher>();
        p.force = c.force;
        p.mode = c.mode;
        p.steps = c.steps;
        w.Steps(60);
        // For example 10 up on mass 2 for 50 steps of 0.02 s gives 10 / 2 * 1 = 5, the same as a
        // single impulse of 10, which is divided by the mass but not multiplied by the step.
        EXPECT_NEAR(pushed.velocity().y - control.velocity().y, c.expectedGain, 1e-3f);
        EXPECT_NEAR(pushed.velocity().x, 0.0f, 1e-6f);
    }
}

TEST_F(RigidbodyTest, MovePositionLandsExactly) {
    struct Case {
        const char* name;
        bool kinematic;
        Vector3 target;
    };
    const Case cases[] = {
        {.name = "kinematic, a short move", .kinematic = true, .target = {0.3f, 2.0f, -0.1f}},
        {.name = "kinematic, a long move", .kinematic = true, .target = {40, 7, 12}},
        {.name = "dynamic under gravity", .kinematic = false, .target = {1.25f, 3.5f, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Local : RigidbodyTest {
            void TestBody() override {}
        } w;
        Rigidbody& rb = w.Crate("Mover", {0, 2, 0});
        rb.setIsKinematic(c.kinematic);
        // One step before the move gives the dynamic body a falling speed of about -0.196, so the
        // velocity check below starts from something other than zero.
        w.Steps(1);
        Vector3 before = rb.velocity();
        rb.MovePosition(c.target);
        w.Steps(1);
        // Compared exactly, without a tolerance: neither gravity nor the current velocity may
        // shift the landing point, and the transform must receive the very same value.
        EXPECT_EQ(rb.position(), c.target);
        EXPECT_EQ(rb.transform().position(), c.target);
        if (!c.kinematic) {
            // The move must leave no speed behind. Rising 1.5 in one 0.02 s step is about 75 per
            // second, yet the velocity may change only by one step of gravity, from about -0.196
            // to -0.392.
            EXPECT_NEAR(rb.velocity().y, before.y - 9.81f * Time::fixedDeltaTime(), 1e-4f);
        }
        // Queries see it there at once.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.target + Vector3{0, 5, 0}, Vector3::down(), hit));
        EXPECT_EQ(hit.rigidbody.get(), &rb);
        // The ray starts 5 above the centre and meets the top face 0.25 above it: 5 - 0.25 = 4.75.
        EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
    }
}

TEST_F(RigidbodyTest, ABodyHeldInsideAVolumeByMovesAndForces) {
    // What a water volume does each step: put the crate back inside its box, push it up with a force of 10.
    Rigidbody& rb = Crate("Crate", {0, 1, 0});
    Bounds volume(Vector3{0, 0, 0}, Vector3{4, 2, 4}); // top at y = 1
    for (int i = 0; i < 100; ++i) {
        // The volume holds the crate's centre, not its whole box. ClosestPoint returns a point
        // already inside unchanged, so this move only pulls back a centre that has left.
        rb.MovePosition(volume.ClosestPoint(rb.position()));
        rb.AddForce({0, 10, 0});
        Steps(1);
        // Checked on every step, since the next move would pull an overshoot back and hide it from
        // the check after the loop.
        ASSERT_LE(rb.position().y, volume.max().y + 1e-4f) << "step " << i;
    }
    // Pushed up harder than gravity pulls, it stays at the top face.
    EXPECT_NEAR(rb.position().y, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, BodiesMeetKinematicMoversAndControllers) {
    Floor();
    Rigidbody& resting = Crate("Resting", {2, 0.25f, 0});
    // Centred at 0.3, its underside is at 0.05, clear of the floor, so that it meets only the
    // resting crate.
    Rigidbody& pusher = Crate("Pusher", {0, 0.3f, 0}, 0.5f);
    pusher.setIsKinematic(true);
    // Ten units along x, well beyond the mover's last position at 3.96, so the two halves of the
    // test do not disturb each other.
    CharacterController& cc = Character({10, 0, 0});
    Rigidbody& dropped = Crate("Dropped", {10, 4, 0});
    for (int i = 0; i < 100; ++i) {
        // Moves 0.04 per step, or 2 per second. The faces meet once the mover's centre passes 1.5,
        // and the last move (i = 99) ends at 3.96.
        pusher.MovePosition({0.04f * float(i), 0.3f, 0});
        Steps(1);
    }
    // The kinematic mover shoved the resting crate ahead of it.
    EXPECT_GT(resting.position().x, 3.9f);
    // Two half edges of 0.25 keep the centres 0.5 apart; 0.02 is the overlap the contact may
    // leave.
    EXPECT_GE(resting.position().x - pusher.position().x, 0.5f - 0.02f);
    // The crate dropped on the controller's head rests there: the controller is solid to bodies.
    EXPECT_NEAR(dropped.position().y, 2.0f + 0.25f, 0.02f);
    // The landing crate must not press the controller down or knock it upwards.
    EXPECT_NEAR(cc.worldCenter().y, 1.0f, 1e-6f);
}

TEST_F(RigidbodyTest, ACollidersRoleFollowsItsHierarchy) {
    Floor();
    Rigidbody& crate = Crate("Crate", {0, 3, 0});
    BoxCollider& handle = Box("Handle", {5, 3, 0}, {0.2f, 0.2f, 0.2f});
    EXPECT_EQ(handle.attachedRigidbody(), nullptr);
    // Put under the crate it becomes part of it and falls with it; taken off again it stays where it is.
    handle.transform().SetParent(&crate.transform());
    // Set after SetParent, so it counts from the crate's centre. The handle's underside is then at
    // 0.35 - 0.1 = 0.25, level with the crate's top face, and at rest its centre is at 0.25 + 0.35
    // = 0.6.
    handle.transform().setLocalPosition({0, 0.35f, 0});
    // The new role must show at once, with no step in between.
    EXPECT_EQ(handle.attachedRigidbody(), &crate);
    Steps(100);
    EXPECT_NEAR(crate.position().y, 0.25f, 0.02f);
    EXPECT_NEAR(handle.transform().position().y, 0.6f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    // The handle's top at 0.7 is above the crate's at 0.5, so the ray meets the handle first. The
    // hit names the child as collider but the parent's body as rigidbody.
    EXPECT_EQ(hit.collider.get(), &handle);
    EXPECT_EQ(hit.rigidbody.get(), &crate);
    handle.transform().SetParent(nullptr);
    Vector3 left = handle.transform().position();
    crate.setVelocity({3, 0, 0});
    Steps(20);
    // Exact equality: the crate slides away for 20 steps and a detached handle must not follow it
    // at all.
    EXPECT_EQ(handle.transform().position(), left);
    ASSERT_TRUE(Physics::Raycast(left + Vector3{0, 2, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), &handle);
    // The same hit object still held the crate from the earlier ray, so this also shows that a new
    // hit replaces the old body with none.
    EXPECT_FALSE(hit.rigidbody);
}

TEST_F(RigidbodyTest, SettingTheVelocityWakesASleepingBody) {
    Floor();
    Rigidbody& rb = Crate("Crate", {0, 0.26f, 0});
    Steps(200);
    // An assert, because the rest proves nothing unless the body really fell asleep; 200 steps
    // give it four seconds for that.
    ASSERT_TRUE(rb.IsSleeping());
    rb.setVelocity({2, 0, 0});
    EXPECT_FALSE(rb.IsSleeping());
    Steps(5);
    // Five steps at speed 2 would cover 0.2 without friction; the low bound of 0.05 leaves room
    // for the floor to slow the crate.
    EXPECT_GT(rb.position().x, 0.05f);
}

TEST_F(RigidbodyTest, CollidersAndBodiesAreAuthoredInSceneFiles) {
    const char* text = R"({"objects": [
        {"id": 1, "name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [10, 1, 10], "isTrigger": false}]},
        {"id": 2, "name": "Coin", "transform": {"position": [3, 1, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25, "center": [0, 0.5, 0], "isTrigger": true}]},
        {"id": 3, "name": "Pole", "tag": "Pole", "transform": {"position": [-3, 0, 0]},
         "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 6, "direction": 1}]},
        {"id": 4, "name": "Crate", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2, "isKinematic": true}]},
        {"id": 5, "name": "Player", "transform": {"position": [0, 1, 3]},
         "components": [{"type": "CharacterController", "stepOffset": 0.4, "skinWidth": 0.005, "enabled": false}]}
    ]})";
    Json doc;
    ReadContext ctx("scenes/physics.json");
    ASSERT_TRUE(SceneLoader::Parse(text, doc, ctx)) << ctx.error();
    std::unique_ptr<World> built = SceneLoader::Build(doc, ctx);
    ASSERT_TRUE(built) << ctx.error();
    // The fixture's world takes over what was built, so that Find and the physics queries below
    // reach these objects.
    world().Adopt(*built);

    SphereCollider* coin = world().Find("Coin")->GetComponent<SphereCollider>();
    EXPECT_TRUE(coin->isTrigger());
    EXPECT_FLOAT_EQ(coin->radius(), 0.25f);
    // The authored centre is an offset from the object: (3, 1, 0) plus (0, 0.5, 0).
    ExpectNear(coin->bounds().center, {3, 1.5f, 0}, 1e-6f);
    // The height of 6 counts the round ends; otherwise the bounds would be 6.4 tall with a radius
    // of 0.2. Direction 1 lays it along y.
    EXPECT_FLOAT_EQ(world().Find("Pole")->GetComponent<CapsuleCollider>()->bounds().size().y, 6.0f);
    Rigidbody* crate = world().Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(crate->mass(), 2.0f);
    EXPECT_TRUE(crate->isKinematic());
    CharacterController* player = world().Find("Player")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(player->stepOffset, 0.4f);
    EXPECT_FLOAT_EQ(player->skinWidth, 0.005f);
    EXPECT_FALSE(player->enabled());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
    EXPECT_EQ(hit.rigidbody.get(), crate);
    EXPECT_FALSE(Physics::Raycast({0, 1, 10}, {0, 0, -1}, hit)); // the disabled controller is not there
    // The enabled controller must answer the same ray straight away, without a physics step.
    player->setEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 1, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider.get(), player);
}

TEST_F(RigidbodyTest, AMeshColliderTakesItsMeshAssetFromTheFile) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("kestmoor-physics-assets-" + std::to_string(::getpid()));
    fs::create_directories(dir / "meshes");
    // A 4 x 4 square at y = 1, two triangles.
    std::ofstream(dir / "meshes/pad.json")
        << R"({"type": "Mesh", "vertices": [[-2, 1, -2], [2, 1, -2], [2, 1, 2], [-2, 1, 2]],
               "triangles": [0, 2, 1, 0, 3, 2]})";
    // The asset root is shared by the whole process, so it is pointed at the temporary directory
    // here and put back at the end.
    Assets::SetRoot(dir.string());
    Assets::Clear();
    const char* text =
        R"({"objects": [{"id": 1, "name": "Pad", "transform": {"position": [10, 0, 0], "scale": [2, 1, 2]},
        "components": [{"type": "MeshCollider", "mesh": "meshes/pad.json"}]}]})";
    Json doc;
    ReadContext ctx("scenes/pad.json");
    ASSERT_TRUE(SceneLoader::Parse(text, doc, ctx));
    std::unique_ptr<World> built = SceneLoader::Build(doc, ctx);
    ASSERT_TRUE(built) << ctx.error();
    world().Adopt(*built);
    RaycastHit hit;
    // Scaled by 2 across: the pad reaches from x = 6 to 14.
    EXPECT_TRUE(Physics::Raycast({13.5f, 5, 3.5f}, Vector3::down(), hit));
    // The y scale is 1, so the pad stays at y = 1 and a ray from y = 5 travels 4. Its z of 3.5 is
    // also inside only thanks to the scale, which widens 2 to 4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({14.5f, 5, 0}, Vector3::down(), hit));
    ExpectNear(world().Find("Pad")->GetComponent<MeshCollider>()->bounds().size(), {8, 0, 8}, 1e-5f);
    Assets::Clear();
    Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    // With an error code remove_all reports a failure instead of throwing, so a directory that
    // cannot be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(RigidbodyTest, BadAuthoredFieldsNameTheFileAndField) {
    struct Case {
        const char* name;
        const char* component;
        const char* expectedInMessage;
    };
    const Case cases[] = {
        {.name = "unknown field",
         .component = R"({"type": "BoxCollider", "sise": [1, 1, 1]})",
         .expectedInMessage = "sise"},
        {.name = "wrong value type",
         .component = R"({"type": "SphereCollider", "radius": "big"})",
         .expectedInMessage = "radius"},
        {.name = "vector of two",
         .component = R"({"type": "BoxCollider", "size": [1, 1]})",
         .expectedInMessage = "size"},
        {.name = "bool expected",
         .component = R"({"type": "Rigidbody", "isKinematic": 1})",
         .expectedInMessage = "isKinematic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps the one component in an otherwise valid scene, so its field is the only thing that
        // can be refused.
        std::string text =
            std::string(R"({"objects": [{"id": 1, "name": "A", "components": [)") + c.component + "]}]}";
        Json doc;
        ReadContext ctx("scenes/bad.json");
        // The text is well-formed JSON, so parsing must succeed; it is Build that checks fields
        // and values.
        ASSERT_TRUE(SceneLoader::Parse(text, doc, ctx));
        // Taken just before Build and compared after it: a refused scene must not leave half-built
        // objects alive.
        std::size_t before = Object::liveCount();
        EXPECT_FALSE(SceneLoader::Build(doc, ctx));
        EXPECT_NE(ctx.error().find("scenes/bad.json"), std::string::npos) << ctx.error();
        EXPECT_NE(ctx.error().find(c.expectedInMessage), std::string::npos) << ctx.error();
        EXPECT_EQ(Object::liveCount(), before);
    }
}

} // namespace
} // namespace engine
