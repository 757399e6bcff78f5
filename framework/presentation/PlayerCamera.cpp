#include "framework/presentation/PlayerCamera.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "framework/player/Player.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterPlayerCamera() {
    engine::Register<PlayerCamera>("PlayerCamera")
        .Field("player", &PlayerCamera::player)
        .Field("fieldOfView", &PlayerCamera::fieldOfView)
        .Field("offset", &PlayerCamera::offset);
}

void PlayerCamera::InitializePlayer() {
    if (!player) player = gameObject().world().FindObjectOfType<Player>();
}

void PlayerCamera::InitializeCamera() {
    m_camera = GetComponent<engine::Camera>();
    if (engine::Camera* c = m_camera.get()) c->fieldOfView = fieldOfView;
}

void PlayerCamera::Start() {
    InitializePlayer();
    InitializeCamera();
}

void PlayerCamera::LateUpdate() {
    if (Player* p = player.get()) transform().setPosition(p->transform().position() + offset);
}

} // namespace ORVANTE::Kestmoor
