#include "game/Food.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

void detail::RegisterFood() {
    engine::Register<Food>("Food").Method("ChangeSize", &Food::ChangeSize);
}

void Food::Start() {
    playerManger = gameObject().world().FindObjectOfType<PlayerManger>();
}

void Food::ChangeSize(int size) {
    // Food eaten before the first frame (or in a scene without a player) changes nothing.
    if (PlayerManger* p = playerManger.get()) p->ChangeSize(float(size) / 5.0f);
}
