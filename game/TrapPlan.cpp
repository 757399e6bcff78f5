#include "game/TrapPlan.h"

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

constexpr std::pair<const char*, PlanMove> k_moves[] = {
    {"run", PlanMove::Run},       {"lane", PlanMove::Lane},   {"jump", PlanMove::Jump},
    {"crouch", PlanMove::Crouch}, {"wait", PlanMove::Wait},   {"climb", PlanMove::Climb},
    {"swim", PlanMove::Swim},     {"brake", PlanMove::Brake},
};

} // namespace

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
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PlanStep& s = steps[i];
        std::string where = "steps[" + std::to_string(i) + "]";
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
    if (rest.starts_with("prefabs/")) rest = rest.substr(8);
    return "data/plans/" + rest;
}
