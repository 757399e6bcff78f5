/*
 * Changes the scale and position of the first child of the player's object, and registers both
 * operations by name; without a child, each one only logs.
 */
#include "game/PlayerManger.h"

#include "engine/data/Registry.h"
#include "engine/scene/Debug.h"
#include "game/GameTypes.h"

using engine::Vector3;

void detail::RegisterPlayerManger() {
    engine::Register<PlayerManger>("PlayerManger")
        .Method("ChangeSize", &PlayerManger::ChangeSize)
        .Method("ResetPlayerPostion", &PlayerManger::ResetPlayerPostion);
}

void PlayerManger::ChangeSize(float size) {
    if (engine::Transform* model = transform().GetChild(0)) {
        Vector3 s = model->localScale();
        // Only the old x is tested: at 5.9, adding 0.5 gives 6.4, and later calls then change
        // nothing.
        if (s.x > k_smallest && s.x < k_largest) s = {s.x + size, s.y + size, s.z + size};
        model->setLocalScale(s);
    }
    engine::Debug::Log("Size Increas");
}

void PlayerManger::ResetPlayerPostion() {
    if (engine::Transform* model = transform().GetChild(0)) model->setLocalPosition({0.0f, -1.0f, 0.0f});
    engine::Debug::Log("Reset Player Postion");
}
