/*
 * Answers the player's questions about sticks, triggers and buttons by looking up a configurable
 * name in the Gamepad. Each public query passes through one of four small name queries, which is
 * where the active switch takes effect. Stick queries combine two axes into a unit direction plus
 * a length, and the camera versions then turn that direction by the heading of the camera stored
 * in Start. Apart from that camera reference and the authored fields, nothing is kept between
 * calls.
 */
#include "framework/input/PlayerInputManager.h"

#include "engine/data/Registry.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "framework/input/Gamepad.h"
#include "framework/input/InputTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

// The control names are fields too, so a scene can tie a control to another axis or button without
// a code change.
void detail::RegisterPlayerInputManager() {
    engine::Register<PlayerInputManager>("PlayerInputManager")
        .Field("active", &PlayerInputManager::active)
        .Field("leftThumbHorizontalName", &PlayerInputManager::leftThumbHorizontalName)
        .Field("leftThumbVerticalName", &PlayerInputManager::leftThumbVerticalName)
        .Field("rightThumbHorizontalName", &PlayerInputManager::rightThumbHorizontalName)
        .Field("rightThumbVerticalName", &PlayerInputManager::rightThumbVerticalName)
        .Field("dPadHorizontalName", &PlayerInputManager::dPadHorizontalName)
        .Field("dPadVerticalName", &PlayerInputManager::dPadVerticalName)
        .Field("rightTriggerName", &PlayerInputManager::rightTriggerName)
        .Field("leftTriggerName", &PlayerInputManager::leftTriggerName)
        .Field("aName", &PlayerInputManager::aName)
        .Field("bName", &PlayerInputManager::bName)
        .Field("xName", &PlayerInputManager::xName)
        .Field("yName", &PlayerInputManager::yName)
        .Field("rightBumperName", &PlayerInputManager::rightBumperName)
        .Field("leftBumperName", &PlayerInputManager::leftBumperName)
        .Field("rightThumbName", &PlayerInputManager::rightThumbName)
        .Field("leftThumbName", &PlayerInputManager::leftThumbName)
        .Field("startName", &PlayerInputManager::startName)
        .Field("backName", &PlayerInputManager::backName);
}

void PlayerInputManager::Start() {
    // With no main camera the reference stays empty, and GlobalToCameraDirection leaves out the
    // turn.
    if (engine::Camera* cam = engine::Camera::main()) m_camera = &cam->transform();
}

// An inactive manager reports 0 here, which also makes stick directions zero and their magnitude
// 0.
float PlayerInputManager::GetAxis(std::string_view name) {
    return active ? Gamepad::GetAxis(name) : 0.0f;
}
bool PlayerInputManager::GetButton(std::string_view name) {
    return active && Gamepad::GetButton(name);
}
bool PlayerInputManager::GetButtonUp(std::string_view name) {
    return active && Gamepad::GetButtonUp(name);
}
bool PlayerInputManager::GetButtonDown(std::string_view name) {
    return active && Gamepad::GetButtonDown(name);
}

// Splits a two-axis reading into direction and strength. Readings of 0.3 and 0.4 give magnitude
// 0.5 and direction (0.6, 0, 0.8); 1 and 1 give a magnitude of about 1.41, so a caller that needs
// at most 1 has to limit it.
Vector3 PlayerInputManager::GetAxisDirection(std::string_view horizontalName, std::string_view verticalName,
                                             float& magnitude) {
    float h = GetAxis(horizontalName);
    float v = GetAxis(verticalName);
    // The vertical axis goes into z, because y is up and the direction has to lie on the ground
    // plane.
    Vector3 d{h, 0.0f, v};
    magnitude = d.magnitude();
    // The threshold avoids dividing by a length near 0. The direction is then zero, while
    // magnitude still holds the small length that was read.
    return magnitude > 0.00001f ? d / magnitude : Vector3::zero();
}

Vector3 PlayerInputManager::GlobalToCameraDirection(Vector3 direction) {
    // A zero direction has no heading to turn, so it goes back unchanged. Written as a negated
    // test, this also returns early for NaN.
    if (!(direction.sqrMagnitude() > 0.0f)) return direction;
    if (engine::Transform* cam = m_camera.get()) {
        float heading = cam->eulerAngles().y;
        // Turning about the up axis alone leaves y as it was, so a camera that looks down does not
        // tilt the direction into the ground.
        direction = engine::Quaternion::AngleAxis(heading, Vector3::up()) * direction;
    }
    // Callers may pass a direction of some other length, and the turn can add rounding error, so
    // the result is brought back to length 1.
    float m = direction.magnitude();
    return m > 0.00001f ? direction / m : Vector3::zero();
}

Vector3 PlayerInputManager::GetLeftThumbDirection(float& magnitude) {
    return GetAxisDirection(leftThumbHorizontalName, leftThumbVerticalName, magnitude);
}
Vector3 PlayerInputManager::GetLeftThumbDirection() {
    // Receives the length, which this overload drops. Going through the other overload means that
    // overriding that one changes both.
    float m;
    return GetLeftThumbDirection(m);
}
Vector3 PlayerInputManager::GetLeftThumbCameraDirection(float& magnitude) {
    // The magnitude is taken from the stick before the turn, so it stays the stick's own length
    // although the returned direction is normalised again.
    return GlobalToCameraDirection(GetLeftThumbDirection(magnitude));
}
Vector3 PlayerInputManager::GetLeftThumbCameraDirection() {
    float m;
    return GetLeftThumbCameraDirection(m);
}
Vector3 PlayerInputManager::GetRightThumbDirection(float& magnitude) {
    return GetAxisDirection(rightThumbHorizontalName, rightThumbVerticalName, magnitude);
}
Vector3 PlayerInputManager::GetRightThumbDirection() {
    float m;
    return GetRightThumbDirection(m);
}
Vector3 PlayerInputManager::GetRightThumbCameraDirection(float& magnitude) {
    return GlobalToCameraDirection(GetRightThumbDirection(magnitude));
}
Vector3 PlayerInputManager::GetRightThumbCameraDirection() {
    float m;
    return GetRightThumbCameraDirection(m);
}
// Read like a stick, but not turned by the camera, and the length is discarded: a caller learns
// the direction only.
Vector3 PlayerInputManager::GetDPadDirection() {
    float m;
    return GetAxisDirection(dPadHorizontalName, dPadVerticalName, m);
}
float PlayerInputManager::GetRightTrigger() {
    return GetAxis(rightTriggerName);
}
float PlayerInputManager::GetLeftTrigger() {
    return GetAxis(leftTriggerName);
}

// Writes the three queries of one button: KESTMOOR_BUTTON(A, aName) defines GetA, GetAUp and
// GetADown. The parameter Button is replaced only where it stands as a token of its own, so the
// calls to GetButton, GetButtonUp and GetButtonDown in the body keep their names.
#define KESTMOOR_BUTTON(Button, field)                                                                       \
    bool PlayerInputManager::Get##Button() {                                                                 \
        return GetButton(field);                                                                             \
    }                                                                                                        \
    bool PlayerInputManager::Get##Button##Up() {                                                             \
        return GetButtonUp(field);                                                                           \
    }                                                                                                        \
    bool PlayerInputManager::Get##Button##Down() {                                                           \
        return GetButtonDown(field);                                                                         \
    }
// Each entry needs its three declarations in the class, and a new button also needs a name field
// and its registration above. The field is read at each call, so a changed name counts from the
// next query.
KESTMOOR_BUTTON(A, aName)
KESTMOOR_BUTTON(B, bName)
KESTMOOR_BUTTON(X, xName)
KESTMOOR_BUTTON(Y, yName)
KESTMOOR_BUTTON(RightBumper, rightBumperName)
KESTMOOR_BUTTON(LeftBumper, leftBumperName)
KESTMOOR_BUTTON(RightThumb, rightThumbName)
KESTMOOR_BUTTON(LeftThumb, leftThumbName)
KESTMOOR_BUTTON(Start, startName)
KESTMOOR_BUTTON(Back, backName)
#undef KESTMOOR_BUTTON

} // namespace ORVANTE::Kestmoor
