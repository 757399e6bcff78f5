#pragma once
// The animation controller asset of a model: the parameters its Animator starts with (name, kind, default)
// and which pose each value of the integer "State" stands for. Scene files point an Animator at one
// ("animation/Player.json"); the pose controllers read it to turn a state index into a pose.
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool };

struct AnimatorParameter {
    std::string name;
    std::string type = "float"; // "float", "int" or "bool"
    float value = 0.0f;         // default; an int parameter takes it rounded, a bool one as value != 0

    AnimatorParameterType kind() const;
};

class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    // Which kind of pose controller the model uses, a name from the RigRegistry ("biped"), so that pose
    // names are checked when the file loads; empty for a controller without poses.
    std::string rig;
    // statePoses[i] is the pose shown while "State" is i; a value outside the list shows the first pose. The
    // names are those the rig registered.
    std::vector<std::string> statePoses;

    // The pose name for a state index.
    std::string_view PoseForState(int state) const;
    // The index of a declared parameter, or -1.
    int FindParameter(std::string_view name) const;

    // Parameters well formed and unique; a rig that is registered; state poses that are the rig's, and none
    // for a rig whose poses follow other parameters.
    bool Validate(std::string& problem) const override;
};

} // namespace engine
