/*
 * Turns the steps of a trap plan's data file into typed moves and checks them while they are read.
 * Each JSON step is first read into one flat struct that has the fields of all moves; ToStep then
 * checks it and builds the one alternative of PlanStep that its "do" word names. A problem found
 * there goes to the read context, so a bad step fails as it is read, and Validate is left with the
 * plan's own two fields. RegisterTrapPlan must run before plans are read by type name.
 */
#include "devtools/autoplay/TrapPlan.h"

#include <cmath>
#include <utility>

#include "devtools/autoplay/AutoplayTypes.h"
#include "engine/data/Registry.h"

namespace {

// A place as a file writes it: the name of an object of the trap's template.
struct AuthoredPlace {
    // Wrapped in a struct of its own, not a bare string, so that the codec below is chosen for
    // places and can refuse numbers and empty names.
    std::string name;
};

// A step as a file writes it: every field any move has, before it is read as its move.
struct AuthoredStep {
    std::string Do;
    AuthoredPlace at, near, leftOf, beyond, above;
    float width = 0.0f, from = 0.0f, to = 0.0f;
    // The defaults of hold and within are taken from the move structs themselves, so the authored
    // form cannot drift from them.
    int hold = PlanJump{}.hold;
    std::string object;
    float within = PlanWait{}.within, clear = 0.0f;
};

} // namespace

namespace engine {

// A place is a name: a number there is a coordinate, which a plan takes from its template instead.
template <> struct FieldCodec<AuthoredPlace> {
    static bool Read(const Json& j, AuthoredPlace& out, ReadContext& ctx) {
        // The type test must come first: get_ref for a string throws on a JSON value of another
        // type.
        if (!j.is_string() || j.get_ref<const std::string&>().empty())
            return ctx.Fail("expected the name of a place of the trap's template (a marker such as \"Jump "
                            "Point\"), got " +
                            (j.is_string() ? std::string("an empty name") : DescribeJson(j)));
        out.name = j.get<std::string>();
        return true;
    }
    static void Remap(AuthoredPlace&, const RefRemap&) {}
};

} // namespace engine

namespace {

// The one mapping from a file's word to its move. A new move needs a row here, a case in ToStep's
// switch and its word in the message for an unknown "do".
constexpr std::pair<const char*, PlanMove> k_moves[] = {
    {"run", PlanMove::Run},       {"lane", PlanMove::Lane},   {"jump", PlanMove::Jump},
    {"crouch", PlanMove::Crouch}, {"wait", PlanMove::Wait},   {"climb", PlanMove::Climb},
    {"swim", PlanMove::Swim},     {"brake", PlanMove::Brake},
};

// The step a file's fields make, or false with the problem (the reader names the step's place).
bool ToStep(const AuthoredStep& s, PlanStep& out, std::string& problem) {
    // Every number of a step that is a length: within the plan's reach.
    const std::pair<const char*, float> numbers[] = {
        {"width", s.width}, {"from", s.from}, {"to", s.to}, {"within", s.within}, {"clear", s.clear},
    };
    // Runs before the move is known, so an oversized number fails the step even in a field its
    // move would not use. The limit itself is allowed, and fabs applies it to negative offsets
    // too.
    for (const auto& [name, value] : numbers)
        if (std::fabs(value) > TrapPlan::k_planReach) {
            problem = std::string("\"") + name + "\" is more than " +
                      std::to_string(int(TrapPlan::k_planReach)) + " units: farther than any street reaches";
            return false;
        }
    // The upper bound holds for every move; the lower bound of 1 is checked only for a jump, the
    // one move that keeps the value.
    if (s.hold > TrapPlan::k_maxHoldFrames) {
        problem = "\"hold\" must be at most " + std::to_string(TrapPlan::k_maxHoldFrames) + " frames";
        return false;
    }
    if (s.width < 0.0f) {
        problem = "\"width\" must not be below 0";
        return false;
    }
    PlanMove move;
    if (!ParsePlanMove(s.Do, move)) {
        problem =
            "\"do\" is '" + s.Do + "'; a step is one of run, lane, jump, crouch, wait, climb, swim, brake";
        return false;
    }
    // Every move needs "at", so it is checked once here and the cases below can copy it unchecked.
    if (s.at.name.empty()) {
        problem = "a " + s.Do + " names its place \"at\": an object of the trap's template";
        return false;
    }
    switch (move) {
    case PlanMove::Run:
        out = PlanRun{.at = s.at.name, .width = s.width};
        return true;
    case PlanMove::Lane:
    case PlanMove::Crouch:
    case PlanMove::Brake:
        // Equal ends are refused as well: from -2 to 3 passes, while leaving both at their default
        // 0 fails, since 0 is not below 0.
        if (!(s.from < s.to)) {
            problem = "\"from\" must lie before \"to\"";
            return false;
        }
        if (move == PlanMove::Lane)
            out = PlanLane{.at = s.at.name, .width = s.width, .from = s.from, .to = s.to};
        else if (move == PlanMove::Crouch)
            out = PlanCrouch{.at = s.at.name, .from = s.from, .to = s.to};
        else
            out = PlanBrake{.at = s.at.name, .from = s.from, .to = s.to};
        return true;
    case PlanMove::Jump:
        if (s.hold < 1) {
            problem = "\"hold\" must be at least 1 frame";
            return false;
        }
        out = PlanJump{.at = s.at.name, .hold = s.hold};
        return true;
    case PlanMove::Wait:
        if (s.object.empty()) {
            problem = "a wait names the \"object\" it watches";
            return false;
        }
        if (s.within <= 0.0f || s.clear < 0.0f) {
            problem = "\"within\" must be above 0 and \"clear\" not below 0";
            return false;
        }
        // "beyond" alone does not count as a condition, nor does "within", which always has a
        // value. A "clear" of 0 means it was not asked for.
        if (s.near.name.empty() && !(s.clear > 0.0f) && s.leftOf.name.empty()) {
            problem = "a wait says what it waits for: \"near\", \"clear\" or \"leftOf\"";
            return false;
        }
        out = PlanWait{.at = s.at.name,
                       .object = s.object,
                       .near = s.near.name,
                       .within = s.within,
                       .clear = s.clear,
                       .leftOf = s.leftOf.name,
                       .beyond = s.beyond.name};
        return true;
    case PlanMove::Climb:
        if (s.object.empty()) {
            problem = "a climb names the \"object\" it climbs";
            return false;
        }
        if (s.above.name.empty()) {
            problem = "a climb names the place it climbs \"above\"";
            return false;
        }
        out = PlanClimb{.at = s.at.name, .object = s.object, .above = s.above.name};
        return true;
    case PlanMove::Swim:
        out = PlanSwim{.at = s.at.name};
        return true;
    }
    return false; // not reached: every move is a case
}

} // namespace

namespace engine {

// A step of "steps": the authored fields first, then the move they make, checked where the step is written.
template <> struct FieldCodec<PlanStep> {
    // The step is read into a local first, and ToStep assigns out only on success, so a refused
    // step leaves out as it was. Fail runs only when ToStep returned false.
    static bool Read(const Json& j, PlanStep& out, ReadContext& ctx) {
        AuthoredStep authored;
        if (!FieldCodec<AuthoredStep>::Read(j, authored, ctx)) return false;
        std::string problem;
        return ToStep(authored, out, problem) || ctx.Fail(problem);
    }
    static void Remap(PlanStep&, const RefRemap&) {} // a step refers to no object
};

} // namespace engine

// The flat authored struct is what gets registered under the name "PlanStep"; the strings here are
// the keys a file uses, so renaming one breaks existing plans.
void detail::RegisterTrapPlan() {
    engine::RegisterStruct<AuthoredStep>("PlanStep")
        .Field("do", &AuthoredStep::Do)
        .Field("at", &AuthoredStep::at)
        .Field("width", &AuthoredStep::width)
        .Field("from", &AuthoredStep::from)
        .Field("to", &AuthoredStep::to)
        .Field("hold", &AuthoredStep::hold)
        .Field("object", &AuthoredStep::object)
        .Field("near", &AuthoredStep::near)
        .Field("within", &AuthoredStep::within)
        .Field("clear", &AuthoredStep::clear)
        .Field("leftOf", &AuthoredStep::leftOf)
        .Field("beyond", &AuthoredStep::beyond)
        .Field("above", &AuthoredStep::above);
    engine::Register<TrapPlan>("TrapPlan")
        .Field("template", &TrapPlan::Template)
        .Field("steps", &TrapPlan::steps);
}

// The match is exact and case-sensitive; on false, move keeps the value it had.
bool ParsePlanMove(const std::string& name, PlanMove& move) {
    for (const auto& [n, m] : k_moves)
        if (name == n) {
            move = m;
            return true;
        }
    return false;
}

bool TrapPlan::Validate(std::string& problem) const {
    if (Template.empty()) {
        problem = "\"template\" is not set: a plan names the prefab it plays";
        return false;
    }
    if (steps.empty()) {
        problem = "\"steps\" is missing or empty: a plan has at least one step";
        return false;
    }
    return true; // each step was checked as it was read
}

// Only a leading "prefabs/" (8 characters) is cut, and folders below it are kept:
// "prefabs/a/b.json" gives "data/plans/a/b.json". A path without that prefix is appended whole.
std::string PlanPathFor(const std::string& templatePath) {
    std::string rest = templatePath;
    if (rest.starts_with("prefabs/")) rest = rest.substr(8);
    return "data/plans/" + rest;
}
