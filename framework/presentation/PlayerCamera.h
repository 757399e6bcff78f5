#pragma once
// Keeps its camera at a fixed offset from the player, late in every frame, with no smoothing and no turn: the
// camera's orientation stays as authored. An authored player is kept; without one the first player of the
// scene is followed; with no player in the scene at all the camera stays where it is.
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerCamera : public engine::Behaviour {
public:
    engine::Ref<Player> player;        // the player to follow
    float fieldOfView = 40.0f;         // given to the camera once, before the first frame (degrees)
    engine::Vector3 offset{0, 6, -12}; // camera position relative to the player's, world axes

protected:
    // The authored player, or the first one of the scene.
    virtual void InitializePlayer();
    // The camera on this object, given fieldOfView.
    virtual void InitializeCamera();

public:
    void Start() override;
    void LateUpdate() override;

protected:
    engine::Ref<engine::Camera> m_camera;
};

} // namespace ORVANTE::Kestmoor
