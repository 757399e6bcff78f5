#pragma once
// The per-frame half of named input: a subsystem that, at the start of every frame, pumps the device events
// (when SDL's event loop is running, i.e. in window mode or in tests that start it), reads the keyboard,
// mouse, fingers and game controllers, applies scripted overrides and computes this frame's values, edges
// and pointer events. The app (window or headless) and tests construct one per host; it registers itself
// with that host and must be registered before the UI, which reads the pointer events it fills.
#include "engine/runtime/Host.h"
#include "engine/runtime/Subsystem.h"

namespace engine {

class InputSystem : public Subsystem {
public:
    // Registers with the running host. Starts from a clean slate: nothing held, no overrides, no pending
    // pointer events (the bindings stay as they are).
    InputSystem();
    explicit InputSystem(Host& host);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;

private:
    Host& m_host;
    bool m_openedControllers = false; // this system started SDL's game-controller subsystem, so it stops it
};

} // namespace engine
