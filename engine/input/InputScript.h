#pragma once
// Scripted input: a file of timed events that drives the named controls and the pointer exactly as a device
// would, for level checks without a player and for end-to-end tests of the real executable.
//
//   {"events": [
//     {"frame": 0,  "axis": "LeftThumbVertical", "value": 1.0},
//     {"frame": 10, "button": "A", "down": true},
//     {"frame": 14, "button": "A", "down": false},
//     {"frame": 20, "pointer": 0, "phase": "down", "x": 160, "y": 120}
//   ]}
//
// Frames count from 0, the first frame the game runs. Events are listed in frame order. An axis value or a
// held button stays until the script changes it. Pointer positions are screen pixels from the bottom-left
// corner, y up; pointer -1 is the mouse, 0 and up are fingers. A phase is "down", "drag", "up", or "hover"
// (the mouse moving with no button down). Axis and button names are the controls the
// bindings in force define: a script naming another is refused, since its events would press nothing.
#include <string>
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/Subsystem.h"

namespace engine {

struct InputScriptEvent {
    enum class Kind { Axis, Button, Pointer };
    long long frame = 0;
    Kind kind = Kind::Axis;
    std::string name;     // axis or button
    float value = 0.0f;   // axis
    bool down = false;    // button
    PointerEvent pointer; // pointer
};

class InputScript {
public:
    // Reads a script against the bindings in force; false with a message naming the file, the JSON path and
    // the problem.
    static bool Load(const std::string& path, InputScript& out, std::string* error);
    // The same from JSON text; 'display' names the file in messages.
    static bool Parse(const std::string& text, const std::string& display, InputScript& out,
                      std::string* error);

    std::vector<InputScriptEvent> events; // in frame order
};

// Plays a script into the named input at the start of each frame. Make it before the InputSystem, so that it
// runs first in the frame and the input update of the same frame sees its events: an event of frame f is a
// down edge (or an up edge, or a pointer event) during frame f.
class ScriptedInput : public Subsystem {
public:
    ScriptedInput(Host& host, InputScript script);
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    void BeginFrame() override;
    // Whether every event has been played.
    bool finished() const { return m_next >= m_script.events.size(); }

private:
    Host& m_host;
    InputScript m_script;
    std::size_t m_next = 0;
};

// The JSON name of a pointer phase ("down", "drag", "up"), and back (false for another name).
const char* PointerPhaseName(PointerEvent::Phase phase);
bool PointerPhaseFromName(const std::string& name, PointerEvent::Phase& out);

} // namespace engine
