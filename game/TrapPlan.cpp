#include "game/TrapPlan.h"

#include "engine/data/Registry.h"

static const auto k_planStepRecord = engine::RegisterStruct<PlanStep>("PlanStep")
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

static const auto k_trapPlanType = engine::Register<TrapPlan>("TrapPlan")
                                       .Field("template", &TrapPlan::Template)
                                       .Field("steps", &TrapPlan::steps);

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
        if (s.Do == "lane" || s.Do == "crouch" || s.Do == "brake") {
            if (!(s.from < s.to)) {
                problem = where + ": \"from\" must lie before \"to\"";
                return false;
            }
        } else if (s.Do == "jump") {
            if (s.hold < 1) {
                problem = where + ": \"hold\" must be at least 1 frame";
                return false;
            }
        } else if (s.Do == "wait") {
            if (s.object.empty()) {
                problem = where + ": a wait names the \"object\" it watches";
                return false;
            }
            if (s.within <= 0.0f || s.clear < 0.0f) {
                problem = where + ": \"within\" must be above 0 and \"clear\" not below 0";
                return false;
            }
        } else if (s.Do == "climb") {
            if (s.object.empty()) {
                problem = where + ": a climb names the \"object\" it climbs";
                return false;
            }
            if (!(s.above > 0.0f)) {
                problem = where + ": a climb's \"above\" must be a height above 0";
                return false;
            }
        } else if (s.Do != "run" && s.Do != "swim") {
            problem = where + ": \"do\" is '" + s.Do +
                      "'; a step is one of run, lane, jump, crouch, wait, climb, swim, brake";
            return false;
        }
    }
    return true;
}

std::string PlanPathFor(const std::string& templatePath) {
    std::string rest = templatePath;
    if (rest.starts_with("prefabs/")) rest = rest.substr(8);
    return "data/plans/" + rest;
}
