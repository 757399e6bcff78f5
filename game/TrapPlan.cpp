/*
 * Ties the data names of a plan and its steps to their fields, checks a plan, and maps a trap
 * prefab's path to the path of its plan. Validate turns each step's move word into a PlanMove
 * through ParsePlanMove, then applies the rules of that move. The first broken rule ends the check
 * with false and a message that names the step by its index from 0; when the plan passes, the
 * problem string is left alone.
 */
#include "game/TrapPlan.h"

#include <cmath>
#include <utility>

#include "engine/data/Registry.h"
#include "game/GameTypes.h"

void detail::RegisterTrapPlan() {
    engine::RegisterStruct<PlanStep>("PlanStep")
        .Field("do", &PlanStep::Do)
        .Field("x", &PlanStep::x)
        .Field("width", &PlanStep::width)
        .Field("from", &PlanStep::from)
        .Field("to", &PlanStep::to)
        .Field("at", &PlanStep::at)
        .Field("hold", &PlanStep::hold)
        .Field("object", &PlanStep::object)
        .Field("near", &PlanStep::near)
        .Field("within", &PlanStep::within)
        .Field("clear", &PlanStep::clear)
        .Field("leftOf", &PlanStep::leftOf)
        .Field("beyond", &PlanStep::beyond)
        .Field("above", &PlanStep::above);
    engine::Register<TrapPlan>("TrapPlan")
        .Field("template", &TrapPlan::Template)
        .Field("steps", &TrapPlan::steps);
}

namespace {

// The table that ties move words to their PlanMove values. A new move needs a row here, a case in
// Validate's switch if it has rules of its own, and its word in the message there.
constexpr std::pair<const char*, PlanMove> k_moves[] = {
    {"run", PlanMove::Run},       {"lane", PlanMove::Lane},   {"jump", PlanMove::Jump},
    {"crouch", PlanMove::Crouch}, {"wait", PlanMove::Wait},   {"climb", PlanMove::Climb},
    {"swim", PlanMove::Swim},     {"brake", PlanMove::Brake},
};

} // namespace

// The name must match exactly, so "Run" is not "run". On false, move keeps whatever it held, so a
// caller must test the result before reading it.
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
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PlanStep& s = steps[i];
        std::string where = "steps[" + std::to_string(i) + "]";
        // Every number of a step, left out (k_unset) or within the plan's reach.
        const std::pair<const char*, float> numbers[] = {
            {"x", s.x},           {"width", s.width},   {"from", s.from},     {"to", s.to},
            {"at", s.at},         {"near", s.near},     {"within", s.within}, {"clear", s.clear},
            {"leftOf", s.leftOf}, {"beyond", s.beyond}, {"above", s.above},
        };
        // k_unset (1e30) marks a number left out, so it is exempt from the limit. The absolute
        // value applies the same reach on both sides of the trap's origin.
        for (const auto& [name, value] : numbers)
            if (value != PlanStep::k_unset && std::fabs(value) > k_planReach) {
                problem = where + ": \"" + name + "\" lies farther than " + std::to_string(int(k_planReach)) +
                          " from the trap's origin";
                return false;
            }
        // This upper limit holds for every move; the lower one, at least 1 frame, is asked only of
        // a jump below.
        if (s.hold > k_maxHoldFrames) {
            problem = where + ": \"hold\" must be at most " + std::to_string(k_maxHoldFrames) + " frames";
            return false;
        }
        if (s.width < 0.0f) {
            problem = where + ": \"width\" must not be below 0";
            return false;
        }
        PlanMove move;
        if (!ParsePlanMove(s.Do, move)) {
            problem = where + ": \"do\" is '" + s.Do +
                      "'; a step is one of run, lane, jump, crouch, wait, climb, swim, brake";
            return false;
        }
        switch (move) {
        case PlanMove::Lane:
        case PlanMove::Crouch:
        case PlanMove::Brake:
            // Written as a negated less-than so that equal ends and NaN fail too: from -3 to 1
            // passes, from 1 to 1 does not.
            if (!(s.from < s.to)) {
                problem = where + ": \"from\" must lie before \"to\"";
                return false;
            }
            break;
        case PlanMove::Jump:
            if (s.hold < 1) {
                problem = where + ": \"hold\" must be at least 1 frame";
                return false;
            }
            break;
        case PlanMove::Wait:
            if (s.object.empty()) {
                problem = where + ": a wait names the \"object\" it watches";
                return false;
            }
            if (s.within <= 0.0f || s.clear < 0.0f) {
                problem = where + ": \"within\" must be above 0 and \"clear\" not below 0";
                return false;
            }
            // Any one of the three conditions is enough. "clear" counts only above 0, since its
            // default of 0 means it was not asked for.
            if (s.near == PlanStep::k_unset && !(s.clear > 0.0f) && s.leftOf == PlanStep::k_unset) {
                problem = where + ": a wait says what it waits for: \"near\", \"clear\" or \"leftOf\"";
                return false;
            }
            break;
        case PlanMove::Climb:
            if (s.object.empty()) {
                problem = where + ": a climb names the \"object\" it climbs";
                return false;
            }
            if (!(s.above > 0.0f)) {
                problem = where + ": a climb's \"above\" must be a height above 0";
                return false;
            }
            break;
        case PlanMove::Run:
        case PlanMove::Swim:
            break;
        }
    }
    return true;
}

std::string PlanPathFor(const std::string& templatePath) {
    std::string rest = templatePath;
    // 8 is the length of "prefabs/". A path without that prefix is kept whole, so
    // "street/cones.json" and "prefabs/street/cones.json" lead to the same plan.
    if (rest.starts_with("prefabs/")) rest = rest.substr(8);
    return "data/plans/" + rest;
}
