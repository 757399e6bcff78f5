#pragma once
// The only way the player reads input: a gamepad-shaped set of named controls (two sticks, a d-pad, two
// triggers, ten buttons), each answered by the virtual gamepad (touch first, then the engine's named input),
// plus the left and right sticks turned into directions on the ground plane relative to the camera's heading.
// Every query is virtual; overriding the four name queries changes the source of every control.
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ORVANTE::Kestmoor {

class PlayerInputManager : public engine::Behaviour {
public:
    bool active = true; // false: every query answers as if nothing were touched
    std::string leftThumbHorizontalName = "LeftThumbHorizontal";
    std::string leftThumbVerticalName = "LeftThumbVertical";
    std::string rightThumbHorizontalName = "RightThumbHorizontal";
    std::string rightThumbVerticalName = "RightThumbVertical";
    std::string dPadHorizontalName = "DPadHorizontal";
    std::string dPadVerticalName = "DPadVertical";
    std::string rightTriggerName = "RightTrigger";
    std::string leftTriggerName = "LeftTrigger";
    std::string aName = "A";
    std::string bName = "B";
    std::string xName = "X";
    std::string yName = "Y";
    std::string rightBumperName = "RightBumper";
    std::string leftBumperName = "LeftBumper";
    std::string rightThumbName = "RightThumb";
    std::string leftThumbName = "LeftThumb";
    std::string startName = "Start";
    std::string backName = "Back";

    void Start() override;

    // Unit directions on the ground plane (or zero); 'magnitude' is the stick reading's length, not clamped.
    virtual engine::Vector3 GetLeftThumbCameraDirection();
    virtual engine::Vector3 GetLeftThumbCameraDirection(float& magnitude);
    virtual engine::Vector3 GetLeftThumbDirection();
    virtual engine::Vector3 GetLeftThumbDirection(float& magnitude);
    virtual engine::Vector3 GetRightThumbCameraDirection();
    virtual engine::Vector3 GetRightThumbCameraDirection(float& magnitude);
    virtual engine::Vector3 GetRightThumbDirection();
    virtual engine::Vector3 GetRightThumbDirection(float& magnitude);
    virtual engine::Vector3 GetDPadDirection();
    virtual float GetRightTrigger();
    virtual float GetLeftTrigger();

    virtual bool GetA();
    virtual bool GetAUp();
    virtual bool GetADown();
    virtual bool GetB();
    virtual bool GetBUp();
    virtual bool GetBDown();
    virtual bool GetX();
    virtual bool GetXUp();
    virtual bool GetXDown();
    virtual bool GetY();
    virtual bool GetYUp();
    virtual bool GetYDown();
    virtual bool GetRightBumper();
    virtual bool GetRightBumperUp();
    virtual bool GetRightBumperDown();
    virtual bool GetLeftBumper();
    virtual bool GetLeftBumperUp();
    virtual bool GetLeftBumperDown();
    virtual bool GetRightThumb();
    virtual bool GetRightThumbUp();
    virtual bool GetRightThumbDown();
    virtual bool GetLeftThumb();
    virtual bool GetLeftThumbUp();
    virtual bool GetLeftThumbDown();
    virtual bool GetStart();
    virtual bool GetStartUp();
    virtual bool GetStartDown();
    virtual bool GetBack();
    virtual bool GetBackUp();
    virtual bool GetBackDown();

protected:
    virtual float GetAxis(std::string_view name);
    virtual bool GetButton(std::string_view name);
    virtual bool GetButtonUp(std::string_view name);
    virtual bool GetButtonDown(std::string_view name);
    virtual engine::Vector3 GetAxisDirection(std::string_view horizontalName, std::string_view verticalName,
                                             float& magnitude);
    // Turns a ground-plane direction by the camera's heading (its pitch and roll are ignored) and normalises
    // it. Without a main camera the direction is only normalised.
    virtual engine::Vector3 GlobalToCameraDirection(engine::Vector3 direction);

private:
    // The main camera's transform (the first active, enabled camera tagged "MainCamera", the one the
    // renderer draws through), taken before the first frame.
    engine::Ref<engine::Transform> m_camera;
};

} // namespace ORVANTE::Kestmoor
