/*
 * Reads input scripts from JSON and plays them into Input on their frames. InputScript::Load
 * fetches the text and Parse checks it through ReadScript and ReadEvent, with a ReadContext
 * carrying the place and message of a problem. ScriptedInput then moves a cursor through the
 * events, once per BeginFrame, which relies on ReadScript refusing events whose frames run
 * backwards. The pointer phase names here are also the ones recordings use.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <limits>

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReadContext.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"

namespace engine {

// A new phase needs a case here and a branch in PointerPhaseFromName. The return after the switch
// only serves a value that is none of the enumerators.
const char* PointerPhaseName(PointerEvent::Phase phase) {
    switch (phase) {
    case PointerEvent::Phase::Down:
        return "down";
    case PointerEvent::Phase::Drag:
        return "drag";
    case PointerEvent::Phase::Up:
        return "up";
    case PointerEvent::Phase::Hover:
        return "hover";
    }
    return "down";
}

// Matches the exact lower-case word, so "Down" is refused, and leaves out unchanged on failure.
bool PointerPhaseFromName(const std::string& name, PointerEvent::Phase& out) {
    if (name == "down")
        out = PointerEvent::Phase::Down;
    else if (name == "drag")
        out = PointerEvent::Phase::Drag;
    else if (name == "up")
        out = PointerEvent::Phase::Up;
    else if (name == "hover")
        out = PointerEvent::Phase::Hover;
    else
        return false;
    return true;
}

namespace {

// Reads a required number into out, which is written only on success. The scope puts the key into
// the place an error reports. A wrong type and a number too large get separate messages: 1e39 is a
// valid JSON number but exceeds the float maximum of about 3.4e38.
bool Number(const Json& e, const char* key, float& out, ReadContext& ctx) {
    ReadContext::Scope s(ctx, key);
    if (!e.contains(key)) return ctx.Fail(std::string("missing '") + key + "'");
    const Json& v = e[key];
    if (!v.is_number()) return ctx.Fail("expected a number, got " + DescribeJson(v));
    if (!IsFloatNumber(v)) return ctx.Fail("a number beyond the range of a float: " + v.dump());
    out = v.get<float>();
    return true;
}

bool ReadEvent(const Json& e, InputScriptEvent& out, ReadContext& ctx) {
    if (!e.is_object()) return ctx.Fail("expected an event object, got " + DescribeJson(e));
    {
        ReadContext::Scope s(ctx, "frame");
        if (!e.contains("frame")) return ctx.Fail("an event needs a 'frame'");
        const Json& f = e["frame"];
        if (!f.is_number_integer() || f.get<long long>() < 0)
            return ctx.Fail("expected a frame number (0 or more), got " + DescribeJson(f));
        out.frame = f.get<long long>();
    }
    // Counts the kinds present: an event with both "axis" and "button" gives 2, one with a
    // misspelt "buton" gives 0, and both are refused. Since exactly one is left, the code after
    // the axis and button branches can take the event for a pointer without testing again.
    int kinds = int(e.contains("axis")) + int(e.contains("button")) + int(e.contains("pointer"));
    if (kinds != 1)
        return ctx.Fail(
            "an event has exactly one of 'axis', 'button' or 'pointer' (an unknown kind of event?)");
    // Fails on a field that is neither "frame" nor in keys. Each kind calls it before reading its
    // own values, so a stray or misspelt field is reported ahead of the missing one it may have
    // caused.
    auto only = [&](std::initializer_list<const char*> keys) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            bool known = it.key() == "frame";
            for (const char* k : keys)
                known = known || it.key() == k;
            if (!known) {
                ReadContext::Scope s(ctx, it.key());
                return ctx.Fail("unknown field '" + it.key() + "' of this kind of event");
            }
        }
        return true;
    };
    // Reads the control name into out.name. The key must already be known to exist, because e is
    // const and looking up a missing key is not allowed.
    auto name = [&](const char* key) {
        ReadContext::Scope s(ctx, key);
        const Json& n = e[key];
        if (!n.is_string() || n.get_ref<const std::string&>().empty())
            return ctx.Fail("expected a control name, got " + DescribeJson(n));
        out.name = n.get<std::string>();
        // A misspelt name would never press anything, and the check built on the script would pass.
        if (!Input::IsBound(out.name))
            return ctx.Fail("no control named '" + out.name + "' (the controls are " + Input::boundNames() +
                            ")");
        return true;
    };
    if (e.contains("axis")) {
        out.kind = InputScriptEvent::Kind::Axis;
        // The chain stops at the first failure, so later checks add no second message.
        return only({"axis", "value"}) && name("axis") && Number(e, "value", out.value, ctx);
    }
    if (e.contains("button")) {
        out.kind = InputScriptEvent::Kind::Button;
        if (!only({"button", "down"}) || !name("button")) return false;
        ReadContext::Scope s(ctx, "down");
        if (!e.contains("down") || !e["down"].is_boolean())
            return ctx.Fail("expected \"down\": true or false");
        out.down = e["down"].get<bool>();
        return true;
    }
    out.kind = InputScriptEvent::Kind::Pointer;
    if (!only({"pointer", "phase", "x", "y"})) return false;
    {
        ReadContext::Scope s(ctx, "pointer");
        const Json& p = e["pointer"];
        // The same range as ReadFrameLine accepts, so a scripted pointer that gets recorded can be
        // loaded again.
        if (!p.is_number_integer() || p.get<long long>() < -1 || p.get<long long>() > 31)
            return ctx.Fail("expected a pointer id (-1 for the mouse, 0 to 31 for fingers), got " +
                            DescribeJson(p));
        out.pointer.pointerId = p.get<int>();
    }
    {
        ReadContext::Scope s(ctx, "phase");
        if (!e.contains("phase") || !e["phase"].is_string() ||
            !PointerPhaseFromName(e["phase"].get<std::string>(), out.pointer.phase))
            return ctx.Fail("expected \"phase\": \"down\", \"drag\", \"up\" or \"hover\"");
    }
    return Number(e, "x", out.pointer.position.x, ctx) && Number(e, "y", out.pointer.position.y, ctx);
}

} // namespace

namespace {

// An empty "events" array is valid and gives a script that does nothing. Events are added to
// script as they pass, so after a failure it may hold the first few; Parse then discards it.
bool ReadScript(const Json& doc, InputScript& script, ReadContext& ctx) {
    if (!doc.is_object() || !doc.contains("events"))
        return ctx.Fail("expected {\"events\": [...]} at the top level");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "events") {
            ReadContext::Scope s(ctx, it.key());
            return ctx.Fail("unknown field '" + it.key() + "' of an input script");
        }
    ReadContext::Scope s(ctx, "events");
    const Json& list = doc["events"];
    if (!list.is_array()) return ctx.Fail("expected an array of events, got " + DescribeJson(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        InputScriptEvent ev;
        if (!ReadEvent(list[i], ev, ctx)) return false;
        // Equal frames are allowed: 5, 5, 7 passes and 5, 4 fails. Events that share a frame are
        // applied in the order listed.
        if (!script.events.empty() && ev.frame < script.events.back().frame) {
            ReadContext::Scope f(ctx, "frame");
            return ctx.Fail("a frame out of order: frame " + std::to_string(ev.frame) +
                            " comes after frame " + std::to_string(script.events.back().frame) +
                            " (events are listed in frame order)");
        }
        script.events.push_back(std::move(ev));
    }
    return true;
}

} // namespace

// Success is judged by ctx alone, and out is replaced only then. The path or label in display is
// what messages call the script.
bool InputScript::Parse(const std::string& text, const std::string& display, InputScript& out,
                        std::string* error) {
    ReadContext ctx(display);
    Json doc;
    InputScript script;
    std::string problem;
    // ReadScript reports its own failures through ctx. This adds the text RunJsonReader hands back
    // in problem, which would otherwise not reach ctx.
    if (SceneLoader::Parse(text, doc, ctx) &&
        !RunJsonReader([&] { return ReadScript(doc, script, ctx); }, problem) && !problem.empty())
        ctx.Fail(problem);
    if (ctx.failed()) {
        if (error) *error = ctx.error();
        return false;
    }
    out = std::move(script);
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string* error) {
    std::string text;
    if (!ReadJsonFileText(path, path, text, error)) return false;
    return Parse(text, path, out, error);
}

// Registers with the host straight away; the host is held by reference and must outlive this
// object.
ScriptedInput::ScriptedInput(Host& host, InputScript script) : m_host(host), m_script(std::move(script)) {
    m_host.AddSubsystem(*this);
}

// Overrides the script has set are not dropped here; a button still held stays held until
// Input::ClearOverrides.
ScriptedInput::~ScriptedInput() {
    m_host.RemoveSubsystem(*this);
}

// Sends every event that is due and never goes back, so each is sent once. The test is <= and not
// ==, so nothing is lost if the first call comes late: at frame 5, events for frames 0, 2 and 5
// all go out in that call, while one for frame 6 waits. The cast comes before the subtraction, so
// a count of 0 gives -1 and nothing is due.
void ScriptedInput::BeginFrame() {
    const long long frame = static_cast<long long>(Time::frameCount()) - 1;
    while (m_next < m_script.events.size() && m_script.events[m_next].frame <= frame) {
        const InputScriptEvent& e = m_script.events[m_next++];
        switch (e.kind) {
        case InputScriptEvent::Kind::Axis:
            Input::SetAxisOverride(e.name, e.value);
            break;
        case InputScriptEvent::Kind::Button:
            // Holds or releases until another event says otherwise: "down": true at frame 10 and
            // false at frame 13 hold the button for three frames.
            Input::SetButtonOverride(e.name, e.down);
            break;
        case InputScriptEvent::Kind::Pointer:
            Input::InjectPointer(e.pointer);
            break;
        }
    }
}

} // namespace engine
