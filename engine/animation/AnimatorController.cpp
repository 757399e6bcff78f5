/*
 * Registers the controller asset's fields, answers lookups on it and checks its content. Validate
 * goes through the parameters, then the rig, then the state poses against those the RigRegistry
 * holds for that rig, and stops at the first problem with a message naming the field. The lookups
 * do not depend on that check and tolerate an undeclared name or a state outside the list.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/RigRegistry.h"
#include "engine/data/Registry.h"

namespace engine {

void detail::RegisterAnimatorController() {
    RegisterStruct<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("value", &AnimatorParameter::value);
    Register<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("rig", &AnimatorController::rig)
        .Field("statePoses", &AnimatorController::statePoses);
}

namespace {

bool Contains(const std::vector<std::string>& names, std::string_view n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

} // namespace

// Any other text counts as a float; Validate refuses such a type, so the fallback shows only on a
// controller that did not pass it.
AnimatorParameterType AnimatorParameter::kind() const {
    if (type == "int") return AnimatorParameterType::Int;
    if (type == "bool") return AnimatorParameterType::Bool;
    return AnimatorParameterType::Float;
}

// With three poses, states 0 to 2 pick their own, while -1 and 3 both give the first. The view
// points into statePoses, so it holds only while that list is unchanged.
std::string_view AnimatorController::PoseForState(int state) const {
    if (statePoses.empty()) return {};
    if (state < 0 || state >= int(statePoses.size())) return statePoses.front();
    return statePoses[std::size_t(state)];
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

bool AnimatorController::Validate(std::string& problem) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        std::string where = "parameters[" + std::to_string(i) + "]";
        if (p.name.empty()) {
            problem = where + ".name: a parameter needs a name";
            return false;
        }
        if (p.type != "float" && p.type != "int" && p.type != "bool") {
            problem = where + ".type: expected \"float\", \"int\" or \"bool\", got \"" + p.type + "\"";
            return false;
        }
        // FindParameter gives the first match, so a name at indices 0 and 2 passes at 0 and is
        // refused at 2, where the search still answers 0.
        if (FindParameter(p.name) != int(i)) {
            problem = where + ".name: '" + p.name + "' is declared twice";
            return false;
        }
    }
    if (rig.empty()) {
        if (!statePoses.empty()) {
            std::string rigs = RigRegistry::Names();
            problem = "statePoses: poses need a \"rig\"" + (rigs.empty() ? "" : " (" + rigs + ")");
            return false;
        }
        return true;
    }
    const RigDefinition* definition = RigRegistry::Find(rig);
    if (!definition) {
        std::string rigs = RigRegistry::Names();
        problem = "rig: unknown rig \"" + rig + "\" (" +
                  (rigs.empty() ? "no rig is registered" : "registered: " + rigs) + ")";
        return false;
    }
    // A non-empty noStatePoses marks a rig that takes no poses by state, and its text becomes part
    // of the message.
    if (!definition->noStatePoses.empty()) {
        if (!statePoses.empty()) {
            problem = "statePoses: " + definition->noStatePoses + ", not a state";
            return false;
        }
        return true;
    }
    // An empty list passes, and so does one that gives several states the same pose.
    for (std::size_t i = 0; i < statePoses.size(); ++i) {
        if (!Contains(definition->poses, statePoses[i])) {
            problem = "statePoses[" + std::to_string(i) + "]: unknown " + rig + " pose '" + statePoses[i] +
                      "' (" + Join(definition->poses) + ")";
            return false;
        }
    }
    return true;
}

} // namespace engine
