#pragma once
// An engine module that takes part in the host's frame (physics, input, audio, rendering). Modules register
// themselves with the host; the host calls them at their places in the frame, in registration order.
namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After every FixedUpdate of a fixed step: physics steps and reports triggers here.
    virtual void FixedStep() {}
    // Before Update: input edges for this frame and UI pointer dispatch.
    virtual void BeginFrame() {}
    // After LateUpdate, when a window exists.
    virtual void Render() {}
    // At the very end of the frame, after destroys and any scene load.
    virtual void EndFrame() {}
    // Around a scene load: the old scene's objects are gone (after), the new ones not yet woken.
    virtual void SceneUnloaded() {}
};

} // namespace engine
