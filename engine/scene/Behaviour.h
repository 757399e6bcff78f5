#pragma once
// A component with an enabled flag and the hooks the host calls. Game and framework logic derive from it and
// override the hooks they need; the host calls Update, LateUpdate and FixedUpdate only on classes that
// override them, so an empty behaviour costs nothing per frame.
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {

class Collider;
struct ControllerColliderHit;
struct PointerEventData;

class Behaviour : public Component {
public:
    bool enabled() const { return m_enabled; }
    // Enabling an awake behaviour on an active object calls OnEnable; disabling calls OnDisable.
    void setEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy: the behaviour takes part in frames.
    bool isActiveAndEnabled() const { return m_activeAndEnabled; }

    // Starts a routine; its first step runs now, inside this call. Refused (with a log line) when the object
    // is inactive, as such a routine could never be resumed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The hooks. "Creation" is Awake, "before the first frame" is Start, "each frame" is Update and
    // "late in each frame" LateUpdate.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerDrag(const PointerEventData&) {}

    // Whether this behaviour takes pointer events (the UI gives a pointer to the topmost one that does).
    virtual bool handlesPointer() const { return false; }

    // Part of the layer that keeps running while the world is paused (World::RequestPause): the menus and
    // their buttons. Every other behaviour holds still then: no Start, Update, LateUpdate, FixedUpdate,
    // routine step or pointer down/drag reaches it until the pause ends.
    bool updateWhenPaused = false;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other)
        : Component(other), updateWhenPaused(other.updateWhenPaused), m_enabled(other.m_enabled) {}

private:
    friend class World;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_activeAndEnabled = false;
    bool m_dead = false; // destroyed; waiting to leave the host's lists
};

} // namespace engine
