#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/EnemyPose.h"
#include "engine/animation/HumanoidPose.h"
#include "engine/animation/RobotPose.h"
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

template <std::size_t N> bool Contains(const std::string_view (&names)[N], std::string_view n) {
    return std::find(std::begin(names), std::end(names), n) != std::end(names);
}

template <std::size_t N> std::string Join(const std::string_view (&names)[N]) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

} // namespace

AnimatorParameterType AnimatorParameter::kind() const {
    if (type == "int") return AnimatorParameterType::Int;
    if (type == "bool") return AnimatorParameterType::Bool;
    return AnimatorParameterType::Float;
}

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
        if (FindParameter(p.name) != int(i)) {
            problem = where + ".name: '" + p.name + "' is declared twice";
            return false;
        }
    }
    if (rig.empty()) {
        if (!statePoses.empty()) {
            problem = "statePoses: poses need a \"rig\" (humanoid, robot or enemy)";
            return false;
        }
        return true;
    }
    auto check = [&](auto& names) {
        for (std::size_t i = 0; i < statePoses.size(); ++i) {
            if (!Contains(names, statePoses[i])) {
                problem = "statePoses[" + std::to_string(i) + "]: unknown " + rig + " pose '" +
                          statePoses[i] + "' (" + Join(names) + ")";
                return false;
            }
        }
        return true;
    };
    if (rig == "humanoid") return check(HumanoidPose::k_poseNames);
    if (rig == "robot") return check(RobotPose::k_poseNames);
    if (rig == "enemy") {
        if (!statePoses.empty()) {
            problem = "statePoses: an enemy's pose follows its speeds and health, not a state";
            return false;
        }
        return true;
    }
    problem = "rig: expected \"humanoid\", \"robot\" or \"enemy\", got \"" + rig + "\"";
    return false;
}

} // namespace engine
