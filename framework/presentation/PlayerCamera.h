#pragma once
// Keeps its camera at an offset from the player, late in every frame, without turning it: the camera's
// orientation stays as authored. An authored player is kept; without one the first player of the scene is
// followed; with no player in the scene at all the camera stays where it is.
//
// With nothing else authored the follow is rigid: the camera sits exactly at the player's position plus the
// offset. The levels author a softer follow on top of it, each setting off at zero:
// - an eased follow (an exponential approach with a time constant, the same whatever the frame rate);
// - the height held through a jump: while the player is in the air the camera keeps the height of the ground
//   it took off from (the horizon stays put), follows a fall below that height at once, and eases to a new
//   ground height after the landing;
// - a look-ahead: the view leads the player in the direction it runs, eased;
// - occlusion: a sphere cast from the player's head to the camera; static scenery in between (no rigid body,
//   no character) pulls the camera in along that line to just in front of it, and it eases back out once
//   the view is clear. Scenery close behind the player (a board it crawls out from under) would pull the
//   camera into the player's back: closer than occlusionFadeDistance it fades instead (its own renderer and
//   its children's draw see-through), and the camera stays where it is.
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {

class Player;

class PlayerCamera : public engine::Behaviour {
public:
    engine::Ref<Player> player;        // the player to follow
    float fieldOfView = 40.0f;         // given to the camera once, before the first frame (degrees)
    engine::Vector3 offset{0, 6, -12}; // camera position relative to the player's, world axes

    // Time constant of the eased follow, seconds: the camera covers 63% of the way to where it should be in
    // this time. 0 keeps it rigidly at the offset.
    float followTime = 0.0f;
    // While airborne the camera keeps the take-off ground height until the player rises more than this many
    // units above it (then it follows the excess). 0 follows every jump up and down.
    float airHeightHold = 0.0f;
    // Time constant of the rise to a higher ground height (after a landing, up a ramp), seconds; 0 uses
    // followTime.
    float heightEaseTime = 0.0f;
    // The view leads the player by its lateral velocity times this, seconds (0: no lead) ...
    float lookAheadTime = 0.0f;
    // ... by at most this many units ...
    float lookAheadDistance = 0.0f;
    // ... and turns to a new lead with this time constant, seconds.
    float lookAheadEaseTime = 0.0f;
    // Radius of the sphere cast from the player's head to the camera, units: it keeps the camera's near plane
    // out of the scenery it is pulled in front of. 0 leaves the camera where the follow puts it.
    float occlusionRadius = 0.0f;
    // Time constants of the pull toward the player when scenery comes in between, and of the way back out
    // once the view is clear, seconds.
    float occlusionInTime = 0.0f;
    float occlusionOutTime = 0.0f;
    // Scenery that comes between closer to the head than this, units, fades instead of pulling the camera in
    // (0: everything pulls it in) ...
    float occlusionFadeDistance = 0.0f;
    // ... down to this opacity, with the in and out time constants above.
    float occlusionFadeAlpha = 0.3f;

protected:
    // The authored player, or the first one of the scene.
    virtual void InitializePlayer();
    // The camera on this object, given fieldOfView.
    virtual void InitializeCamera();
    // Where the camera looks from: the centre of the capsule's top cap.
    virtual engine::Vector3 Head() const;
    // How far from the head toward 'desired' the view is clear of static scenery (the whole way when it is),
    // and the scenery's collider that stops it (none when clear).
    virtual float ClearDistance(engine::Vector3 head, engine::Vector3 desired,
                                engine::Collider*& blocker) const;

public:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    engine::Ref<engine::Camera> m_camera;

private:
    // The followed point of the player has been set (before the first frame, or after a teleport).
    bool m_placed = false;
    engine::Vector3 m_focus; // the eased point the offset is added to
    engine::Vector3 m_lead;  // the eased look-ahead, lateral
    float m_groundY = 0.0f;  // the player's height when it last stood, swam or climbed
    float m_pull = 0.0f;     // how far the camera is pulled in from the follow's position toward the head
    engine::Vector3 m_last;  // the player's position in the previous frame, to tell a teleport

    // The scenery faded now: its collider, and each renderer drawn with a see-through copy of its material.
    // A fixed set, so that fading allocates nothing; a blocker with more renderers fades its first ones.
    static constexpr int k_fadedRenderers = 8;
    struct Faded {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::Ref<engine::Material> original;
        engine::Material seeThrough;
    };
    engine::Ref<engine::Collider> m_fading;
    Faded m_faded[k_fadedRenderers];
    int m_fadedCount = 0;
    float m_alpha = 1.0f; // the faded scenery's opacity now

    void Place(engine::Vector3 position);
    void Fade(engine::Collider& blocker);
    void CollectFaded(engine::Transform& t);
    void SetAlpha(float alpha);
    void Unfade();
};

} // namespace ORVANTE::Kestmoor
