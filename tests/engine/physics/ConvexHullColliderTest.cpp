// The convex hull collider: trigger reports, queries and a walking character measure the hull itself, never
// the box round it; scene files build it from points or a mesh and refuse points that hold no volume.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Counts what enters the trigger it sits on.
class EnterCount : public Behaviour {
public:
    // Only ever goes up, so a non-zero value means something has entered at some point since the
    // cone was made.
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// A wedge on the floor: 2 wide, rising along +z from y = 0 at z = 0 to 'rise' at z = 4.
std::vector<Vector3> WedgePoints(float rise) {
    // Four corners on the floor and a top edge at z = 4, so the slope's angle is atan(rise / 4). A
    // rise of 2 climbs 1 in 2, and a rise of 4 * tan(a) gives a slope of angle a.
    return {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 4}, {1, 0, 4}, {-1, rise, 4}, {1, rise, 4}};
}

// Besides serving as the fixture of the tests below, it is derived from inside them as Local,
// which gives each table case a fixture of its own.
class ConvexHullColliderTest : public test::PhysicsFixture {
public:
    // A cone trigger 6 long with a base of radius 1, its tip at the origin, opening along +z.
    ConvexHullCollider& ConeTrigger(Vector3 euler = {}, Vector3 scale = Vector3::one()) {
        ConvexHullCollider& cone = Hull("Cone", {}, ConePoints(6.0f, 1.0f), euler, scale);
        cone.setIsTrigger(true);
        // The counter has to sit on the cone's own object, because Seen looks it up through the
        // collider.
        cone.gameObject().AddComponent<EnterCount>();
        return cone;
    }
    // Whether the cone saw anything in one physics step.
    bool Seen(ConvexHullCollider& cone) {
        // The frame lasts exactly one fixed step, so whatever should be seen must be in place
        // before this call. The answer comes from the trigger callback rather than from a query.
        host.Frame(Time::fixedDeltaTime());
        return cone.GetComponent<EnterCount>()->enters > 0;
    }
    // A capsule reaching 0.5 sideways and 1 up and down from its middle. It is a trigger itself,
    // so the cases that use it also expect one trigger to report another.
    CapsuleCollider& Body(Vector3 at) {
        GameObject& go = world().CreateGameObject("Body");
        go.transform().setPosition(at);
        CapsuleCollider& c = go.AddComponent<CapsuleCollider>();
        c.setRadius(0.5f);
        c.setHeight(2.0f);
        c.setIsTrigger(true);
        return c;
    }
};

TEST_F(ConvexHullColliderTest, ATriggerSeesWhatIsInTheHullNotInItsBox) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument so that the shape is made in the case's own world, next
        // to that case's cone.
        std::function<void(ConvexHullColliderTest&)> build;
        bool seen;
        Vector3 euler{};
        Vector3 scale = Vector3::one();
    };
    using T = ConvexHullColliderTest;
    // The unscaled cone's radius at depth z is z / 6, while the box round it reaches 1 to each
    // side all along. Shapes placed between those two limits tell a test against the hull from a
    // test against its box.
    const Case cases[] = {
        {.name = "a ball inside near the tip",
         .build =
             [](T& t) {
                 t.Sphere("Ball", {0, 0, 1}, 0.1f);
             },
         .seen = true},
        {.name = "a ball beside the tip, in the box round the cone",
         .build =
             [](T& t) {
                 // The cone's radius is only 0.17 at z = 1, and the ball reaches in no further
                 // than x = 0.6.
                 t.Sphere("Ball", {0.7f, 0, 1}, 0.1f);
             },
         .seen = false},
        {.name = "a ball in a corner of the box by the base",
         .build =
             [](T& t) {
                 // The ball's centre is 1.13 from the axis, so its near side is at 1.03, where the
                 // cone's radius at z = 5.5 is 0.92.
                 t.Sphere("Ball", {0.8f, 0.8f, 5.5f}, 0.1f);
             },
         .seen = false},
        {.name = "a ball inside by the base",
         .build =
             [](T& t) {
                 t.Sphere("Ball", {0.6f, 0, 5.8f}, 0.1f);
             },
         .seen = true},
        {.name = "a ball a hair past the base",
         .build =
             [](T& t) {
                 // The base is at z = 6 and the ball begins at 6.05 - 0.049 = 6.001. The next case
                 // begins at 5.999, so the pair pins the base face down to a millimetre on either
                 // side.
                 t.Sphere("Ball", {0, 0, 6.05f}, 0.049f);
             },
         .seen = false},
        {.name = "a ball a hair into the base",
         .build =
             [](T& t) {
                 t.Sphere("Ball", {0, 0, 6.05f}, 0.051f);
             },
         .seen = true},
        {.name = "an upright body beside the narrow end, overlapping the box",
         .build =
             [](T& t) {
                 // The body's near side is at x = 0.7. The cone is 0.25 wide there at z = 1.5 but
                 // 0.83 at z = 5, so the same body is clear here and overlaps in the next case.
                 t.Body({1.2f, 0, 1.5f});
             },
         .seen = false},
        {.name = "the same body beside the wide end",
         .build =
             [](T& t) {
                 t.Body({1.2f, 0, 5.0f});
             },
         .seen = true},
        {.name = "a box just behind the tip",
         .build =
             [](T& t) {
                 // The box ends at z = -0.01, just short of the tip. Moved to -0.05 in the next
                 // case it ends at 0.05 and holds the tip.
                 t.Box("Box", {0, 0, -0.11f}, {0.2f, 0.2f, 0.2f});
             },
         .seen = false},
        {.name = "a box round the tip",
         .build =
             [](T& t) {
                 t.Box("Box", {0, 0, -0.05f}, {0.2f, 0.2f, 0.2f});
             },
         .seen = true},
        // The cone's edge from the tip to its base point on +x lies in the plane y = 0: radius 0.25 at z
        // = 1.5.
        {.name = "a box a little off the side",
         .build =
             [](T& t) {
                 // The box's near face is at x = 0.36, outside the radius of 0.25. In the next
                 // case it is at 0.2, inside it.
                 t.Box("Box", {0.46f, 0, 1.5f}, {0.2f, 0.2f, 0.2f});
             },
         .seen = false},
        {.name = "a box into the side",
         .build =
             [](T& t) {
                 t.Box("Box", {0.3f, 0, 1.5f}, {0.2f, 0.2f, 0.2f});
             },
         .seen = true},
        {.name = "a triangle floor below the cone",
         .build = [](T& t) { t.TriangleFloor(8, 2.0f, -1.02f); },
         .seen = false},
        {.name = "a triangle floor cutting the base",
         .build = [](T& t) { t.TriangleFloor(8, 2.0f, -0.95f); },
         .seen = true},
        {.name = "another hull through the side",
         .build =
             [](T& t) {
                 // The quarter turn sends the wedge's +z to world +x, so its thin foot edge lies
                 // at x = 0.3, y = -0.2. That is 0.36 from the axis, where the cone's radius is
                 // 0.58 at z = 3.5.
                 t.Hull("Wedge", {0.3f, -0.2f, 3.5f}, WedgePoints(1.0f), {0, 90, 0});
             },
         .seen = true},
        {.name = "another hull beside it, in its box",
         .build =
             [](T& t) {
                 // The corner nearest the axis is 1.27 away from it, against a cone radius of
                 // about 0.83, yet it is still within the box's limit of 1.
                 t.Hull("Wedge", {0.9f, 0.9f, 5.0f}, {{0, 0, 0}, {0.3f, 0, 0}, {0, 0.3f, 0}, {0, 0, 0.3f}});
             },
         .seen = false},
        {.name = "a character walking in",
         .build =
             [](T& t) {
                 // Nothing calls Move here: the character is placed already overlapping, and that
                 // alone must count as an enter.
                 t.Character({0.2f, -1.0f, 4.0f});
             },
         .seen = true},
        // Turned to open along +x and flattened to 0.45 across: 0.225 up and down from the axis at x = 3.
        {.name = "turned and flattened: a ball above its flat side",
         .build =
             [](T& t) {
                 // The ball's underside is at y = 0.3. It clears the flattened half-height of
                 // 0.225 but would be inside the unscaled radius of 0.5, so ignoring the scale
                 // would fail this case.
                 t.Sphere("Ball", {3, 0.4f, 0}, 0.1f);
             },
         .seen = false,
         .euler = {0, 90, 0},
         .scale = {1, 0.45f, 1}},
        {.name = "turned and flattened: a ball inside",
         .build =
             [](T& t) {
                 t.Sphere("Ball", {3, 0.15f, 0}, 0.1f);
             },
         .seen = true,
         .euler = {0, 90, 0},
         .scale = {1, 0.45f, 1}},
        {.name = "mirrored: a ball inside",
         .build =
             [](T& t) {
                 // A negative scale on one axis reverses the winding of the faces, which could
                 // swap inside and outside. The ball reaches 0.7 from the axis, well within the
                 // radius of 0.97.
                 t.Sphere("Ball", {0.6f, 0, 5.8f}, 0.1f);
             },
         .seen = true,
         .scale = {-1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TestBody is pure virtual in gtest, so it needs a body before a fixture can be made by
        // hand. A new one for each case keeps earlier shapes and enter counts out of the next.
        struct Local : ConvexHullColliderTest {
            void TestBody() override {}
        } w;
        ConvexHullCollider& cone = w.ConeTrigger(c.euler, c.scale);
        c.build(w);
        EXPECT_EQ(w.Seen(cone), c.seen);
    }
}

TEST_F(ConvexHullColliderTest, QueriesMeasureTheHullItself) {
    // The wedge's slope rises 1 in 2: its outward normal is (0, 2, -1) / sqrt(5).
    ConvexHullCollider& wedge = Hull("Wedge", {}, WedgePoints(2.0f));
    const Vector3 slope = Vector3{0, 2, -1}.normalized();
    RaycastHit hit;

    // The slope is at y = z / 2 = 1 below this ray, so a start at y = 5 gives a distance of 4. The
    // box's top at y = 2 would give 3.
    ASSERT_TRUE(Physics::Raycast({0, 5, 2}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), &wedge);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    test::ExpectNear(hit.normal, slope, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({1.2f, 5, 2}, Vector3::down(), hit)) << "beside it";
    EXPECT_FALSE(Physics::Raycast({-3, 1.9f, 0.5f}, Vector3::right(), hit))
        << "through its box, over the slope";

    // A ball dropped onto the slope stops with its centre half a unit off the slope's plane.
    ASSERT_TRUE(Physics::SphereCast({0, 5, 2}, 0.5f, Vector3::down(), hit));
    // Straight up, the centre is 0.5 / cos of the slope above the surface, which is 0.559. It
    // therefore stops at y = 1.559 after falling 3.441.
    EXPECT_NEAR(hit.distance, 5.0f - (1.0f + 0.5f * std::sqrt(5.0f) / 2.0f), 1e-3f);
    test::ExpectNear(hit.normal, slope, 1e-3f);
    // The touch point lies along the normal from the centre, not straight below it: near z = 2.22,
    // y = 1.11. Hence the check against the plane rather than against fixed coordinates.
    EXPECT_NEAR(hit.point.y, hit.point.z * 0.5f, 1e-3f) << "on the slope";
    EXPECT_FALSE(Physics::SphereCast({-3, 1.9f, 0.5f}, 0.1f, Vector3::right(), hit));

    Collider* found[4];
    // The slope is at y = 0.5 here, so the centre is (1.6 - 0.5) * 0.894 = 0.98 off the plane,
    // beyond the radius. At y = 0.8 it is 0.27 off and overlaps. The two capsules repeat this with
    // their axis across the wedge.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1.6f, 1.0f}, 0.5f, found), 0)
        << "over the slope, in the box";
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0.8f, 1.0f}, 0.5f, found), 1);
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({-3, 1.6f, 1.0f}, {3, 1.6f, 1.0f}, 0.5f, found), 0);
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({-3, 0.8f, 1.0f}, {3, 0.8f, 1.0f}, 0.5f, found), 1);

    // The point is 2 above the slope, which is 1.79 along the normal. Going back that far lowers y
    // by 1.6 and raises z by 0.8. The next point is already inside and must come back unchanged.
    test::ExpectNear(wedge.ClosestPoint({0, 3, 2}), {0, 1.4f, 2.8f}, 1e-4f);
    test::ExpectNear(wedge.ClosestPoint({0.5f, 0.2f, 2}), {0.5f, 0.2f, 2}, 1e-6f);
    test::ExpectNear(wedge.bounds().min(), {-1, 0, 0}, 1e-6f);
    test::ExpectNear(wedge.bounds().max(), {1, 2, 4}, 1e-6f);

    // Turned a quarter about y and stretched along its own x: 4 along world x, 4 across along z.
    wedge.transform().SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    // No frame runs between these changes and the checks, so bounds and rays must follow the
    // transform at once. The scale acts on the hull's own x before the turn, which is why the
    // width along world z becomes 4.
    wedge.transform().setLocalScale({2, 1, 1});
    test::ExpectNear(wedge.bounds().min(), {10, 0, -2}, 1e-5f);
    test::ExpectNear(wedge.bounds().max(), {14, 2, 2}, 1e-5f);
    ASSERT_TRUE(Physics::Raycast({12, 5, 1.9f}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({12, 5, 2.1f}, Vector3::down(), hit));
}

TEST_F(ConvexHullColliderTest, ACharacterWalksUpAHullOnlyWhereItIsNotTooSteep) {
    struct Case {
        float degrees; // of the wedge's slope, against the controller's limit of 45
        bool climbs;
    };
    // The angles lie on both sides of the limit, the nearest ones 5 degrees away from it.
    const Case cases[] = {{.degrees = 20, .climbs = true},
                          {.degrees = 40, .climbs = true},
                          {.degrees = 50, .climbs = false},
                          {.degrees = 60, .climbs = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        struct Local : ConvexHullColliderTest {
            void TestBody() override {}
        } w;
        w.Floor();
        const float a = c.degrees * 0.017453292f;
        // The rise that gives the wanted angle over a length of 4: about 1.46 for 20 degrees and
        // 6.93 for 60.
        w.Hull("Wedge", {}, WedgePoints(4.0f * std::tan(a)));
        // From z = -2 the walk covers at most 4.5, so it ends by z = 2.5 and cannot run over the
        // wedge's top edge at z = 4.
        CharacterController& cc = w.Character({0, 0, -2});
        // 1.5 s at 3 per second toward the wedge's foot at z = 0, pressed down as gravity would.
        Walk(cc, {0, -4, 3}, 1.0f / 60.0f, 90);
        Collider* inside[8];
        // Checked for both outcomes: neither climbing nor being stopped may leave the capsule
        // inside the wedge or the floor.
        EXPECT_EQ(SolidOverlaps(cc, inside), 0) << OverlapNames(cc);
        float z = cc.worldCenter().z;
        if (c.climbs) {
            // Resting on the slope (a sphere on a slope sits r(1/cos - 1) above its touch point).
            float expected =
                z * std::tan(a) + 0.5f * (1.0f / std::cos(a) - 1.0f) + cc.contactOffset() / std::cos(a);
            // Shows that it really got onto the slope, since the height check below depends on
            // where z ended up.
            EXPECT_GT(z, 0.5f);
            // The contact offset is kept at right angles to the slope, so measured straight up it
            // counts as offset / cos(a).
            EXPECT_NEAR(Feet(cc), expected, 2e-3f);
        } else {
            EXPECT_LT(Feet(cc), 0.05f);
            // A ball of radius 0.5 touching both the floor and a 50-degree face has its centre 0.5
            // * tan(25 degrees) = 0.23 short of the foot, so z stays negative unless it has
            // started to climb.
            EXPECT_LT(z, 0.0f) << "stopped at its foot";
        }
    }
}

TEST_F(ConvexHullColliderTest, SceneFilesBuildItFromPointsOrAMeshAndRefuseAFlatOne) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("kestmoor-hull-assets-" + std::to_string(::getpid()));
    fs::create_directories(dir / "meshes");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // anything reads the mesh. Its vertices equal the points of the first case, which lets one
    // pair of rays check both.
    std::ofstream(dir / "meshes/tetra.json")
        << R"({"type": "Mesh", "vertices": [[0, 0, 0], [2, 0, 0], [0, 2, 0], [0, 0, 2]],
               "triangles": [0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]})";
    std::ofstream(dir / "meshes/flat.json")
        << R"({"type": "Mesh", "vertices": [[0, 0, 0], [2, 0, 0], [0, 0, 2], [2, 0, 2]],
               "triangles": [0, 2, 1, 1, 2, 3]})";
    // The root is shared by the whole process, so it is pointed at the temporary folder here and
    // set back at the end.
    Assets::SetRoot(dir.string());
    Assets::Clear();
    struct Case {
        const char* name;
        const char* component;
        // A part of the expected message, looked for anywhere in the error text.
        const char* problem; // null: it loads
    };
    // Volume can be missing in two ways: too few points, as with three, or enough points that
    // share a plane, as with the five at z = 0 and the flat mesh at y = 0.
    const Case cases[] = {
        {.name = "four points",
         .component =
             R"({"type": "ConvexHullCollider", "points": [[0, 0, 0], [2, 0, 0], [0, 2, 0], [0, 0, 2]]})",
         .problem = nullptr},
        {.name = "a mesh's vertices",
         .component = R"({"type": "ConvexHullCollider", "mesh": "meshes/tetra.json", "isTrigger": true})",
         .problem = nullptr},
        {.name = "nothing",
         .component = R"({"type": "ConvexHullCollider"})",
         .problem = "needs its \"points\""},
        {.name = "three points",
         .component = R"({"type": "ConvexHullCollider", "points": [[0, 0, 0], [2, 0, 0], [0, 2, 0]]})",
         .problem = "hold no volume (3 points"},
        {.name = "points in one plane",
         .component =
             R"({"type": "ConvexHullCollider", "points": [[0, 0, 0], [2, 0, 0], [0, 2, 0], [2, 2, 0], [1, 1, 0]]})",
         .problem = "hold no volume (5 points"},
        {.name = "a flat mesh",
         .component = R"({"type": "ConvexHullCollider", "mesh": "meshes/flat.json"})",
         .problem = "the mesh's vertices hold no volume"},
        {.name = "points and a mesh",
         .component =
             R"({"type": "ConvexHullCollider", "mesh": "meshes/tetra.json", "points": [[0, 0, 0], [2, 0, 0], [0, 2, 0], [0, 0, 2]]})",
         .problem = "not both"},
        {.name = "a point of two numbers",
         .component = R"({"type": "ConvexHullCollider", "points": [[0, 0, 0], [2, 0]]})",
         .problem = "points[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object stands at x = 20, so the rays below also check that its position is applied
        // to the hull.
        std::string text =
            std::string(R"({"objects": [{"id": 1, "name": "Rock", "transform": {"position": [20, 0, 0]},
                                                       "components": [)") +
            c.component + "]}]}";
        Json doc;
        ReadContext ctx("scenes/rock.json");
        // Every case is well-formed JSON, so parsing must succeed even for the bad ones. Their
        // faults are to be found by Build.
        ASSERT_TRUE(SceneLoader::Parse(text, doc, ctx));
        std::unique_ptr<World> built = SceneLoader::Build(doc, ctx);
        if (c.problem) {
            EXPECT_FALSE(built);
            // The path given to the context must appear in the message too, so that the error says
            // which scene is wrong.
            EXPECT_NE(ctx.error().find("scenes/rock.json"), std::string::npos) << ctx.error();
            EXPECT_NE(ctx.error().find(c.problem), std::string::npos) << ctx.error();
            continue;
        }
        ASSERT_TRUE(built) << ctx.error();
        struct Local : ConvexHullColliderTest {
            void TestBody() override {}
        } w;
        // The rays below name no world, so the built objects are first adopted into the fixture's.
        w.world().Adopt(*built);
        // One of the loading cases makes the collider a trigger, so both rays ask for triggers to
        // be included.
        RaycastHit hit;
        // The tetrahedron's slanted face x + y + z = 2, met straight down at x = z = 0.5.
        ASSERT_TRUE(Physics::Raycast({20.5f, 5, 0.5f}, Vector3::down(), hit, Physics::Infinity,
                                     Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
        // At x = z = 0.5 in the object's own frame the face is at y = 2 - 0.5 - 0.5 = 1, so the
        // ray from y = 5 travels 4. The second ray has x + z = 1.2 + 0.9 = 2.1, just past the
        // face's edge on the ground.
        EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
        EXPECT_FALSE(Physics::Raycast({21.2f, 5, 0.9f}, Vector3::down(), hit, Physics::Infinity,
                                      Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide))
            << "inside its box, outside its slanted face";
    }
    Assets::Clear();
    Assets::SetRoot(KESTMOOR_ASSETS_DIR);
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw, so leftover files cannot fail
    // the test.
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace engine
