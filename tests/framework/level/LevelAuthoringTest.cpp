// Poles and water volumes authored without what they need are refused when the scene loads, with a message
// naming the file and the object, rather than found out at the first grab or splash.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/ReadContext.h"
#include "engine/data/SceneLoader.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

using engine::Json;

// Only the loader runs here, with no host and no frames, so a refusal must come from Build itself.
TEST(LevelAuthoringTest, PolesAndWaterAreCheckedWhenTheSceneLoads) {
    struct Case {
        const char* name;
        const char* objects;
        // A part of the expected message, so the rest of its wording can change without breaking
        // the case.
        const char* says; // nullptr: the scene loads
    };
    // A pole needs a capsule in particular: a box collider does not do. Scale counts through the
    // parents too: in the "Stand" case the pole has no scale of its own, but its parent's (1, 3,
    // 1) is enough to refuse it.
    const Case cases[] = {
        {.name = "a pole with its capsule",
         .objects =
             R"([{"id": 1, "name": "Pole", "components": [{"type": "CapsuleCollider", "id": 2, "radius": 0.3,
              "height": 4}, {"type": "Pole", "id": 3}]}])",
         .says = nullptr},
        {.name = "a pole without a capsule collider",
         .objects =
             R"([{"id": 1, "name": "Pole", "components": [{"type": "BoxCollider", "id": 2}, {"type": "Pole", "id": 3}]}])",
         .says = "needs a CapsuleCollider"},
        {.name = "a pole on a scaled object",
         .objects = R"([{"id": 1, "name": "Pole", "transform": {"scale": [2, 1, 2]}, "components": [{"type":
              "CapsuleCollider", "id": 2}, {"type": "Pole", "id": 3}]}])",
         .says = "is scaled"},
        {.name = "a pole under a scaled parent",
         .objects = R"([{"id": 1, "name": "Stand", "transform": {"scale": [1, 3, 1]}, "children": [4]},
             {"id": 4, "name": "Pole", "components": [{"type": "CapsuleCollider", "id": 2},
              {"type": "Pole", "id": 3}]}])",
         .says = "is scaled"},
        {.name = "water with its box",
         .objects =
             R"([{"id": 1, "name": "Pool", "components": [{"type": "BoxCollider", "id": 2}, {"type": "Water", "id": 3}]}])",
         .says = nullptr},
        {.name = "water without a collider",
         .objects = R"([{"id": 1, "name": "Pool", "components": [{"type": "Water", "id": 3}]}])",
         .says = "the Water needs a collider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases hold only the object list, so it is wrapped here into a whole scene.
        Json scene = {{"objects", Json::parse(c.objects)}};
        // The path is only a label for the messages, as the scene is built from the Json above.
        engine::ReadContext ctx("scenes/level.json");
        bool loaded = bool(engine::SceneLoader::Build(scene, ctx));
        // Checks both ways: a good scene must load and a bad one must not. The error text is
        // printed if a good scene is refused.
        EXPECT_EQ(loaded, c.says == nullptr) << ctx.error();
        if (c.says) {
            EXPECT_NE(ctx.error().find("scenes/level.json"), std::string::npos) << ctx.error();
            EXPECT_NE(ctx.error().find(c.says), std::string::npos) << ctx.error();
            // The message must name the object that carries the component, so for the scaled
            // parent it is 'Pole' and not 'Stand'.
            EXPECT_TRUE(ctx.error().find("object 'Pole'") != std::string::npos ||
                        ctx.error().find("object 'Pool'") != std::string::npos)
                << ctx.error();
        }
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
