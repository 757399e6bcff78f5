#pragma once
// The animation controller of a model: named float, integer and bool parameters that game behaviours set
// every frame (the player's "State" and speeds, an enemy's "Health") and that pose controllers on the model
// read to move its parts. With a controller asset only the parameters it declares exist; without one, the
// first Set of a name creates it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

// A parameter's name looked up once, for a behaviour that sets or reads the parameter every frame (it keeps
// the id, made by Animator::ParameterId, in a static of its own): the frame then compares numbers, not text.
struct AnimatorParameterId {
    int value = -1;
};

class Animator : public Behaviour {
public:
    // ---- authored ----
    Ref<AnimatorController> controller;
    float speed = 1.0f; // multiplies the pace of every cycle the pose controllers play

    Animator() = default;

    // Setting a parameter the controller does not declare, or of another kind, is logged once and ignored;
    // reading one gives 0 (false).
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // The id of a parameter name: the same for the same name in every Animator of the process.
    static AnimatorParameterId ParameterId(std::string_view name);
    // The same as the calls above by name.
    void SetFloat(AnimatorParameterId id, float value);
    void SetInteger(AnimatorParameterId id, int value);
    float GetFloat(AnimatorParameterId id) const;
    int GetInteger(AnimatorParameterId id) const;
    bool HasParameter(AnimatorParameterId id) const;

    // Back to the controller's defaults (or no parameters, without a controller).
    void ResetParameters();

    void Awake() override;

private:
    struct Parameter {
        std::string name;
        int id = -1; // ParameterId(name)
        AnimatorParameterType kind = AnimatorParameterType::Float;
        double value = 0.0;  // a double holds every int exactly
        bool warned = false; // a wrong-kind use was already logged
    };
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    Parameter* Find(AnimatorParameterId id);
    const Parameter* Find(AnimatorParameterId id) const;
    void Set(std::string_view name, AnimatorParameterType kind, double value);
    // The same with the name's parameter found already (null when there is none).
    void Set(Parameter* p, std::string_view name, AnimatorParameterType kind, double value);
    double Get(std::string_view name, AnimatorParameterType kind) const;
    static double ValueOf(const Parameter* p, AnimatorParameterType kind);
    static std::string_view NameOf(AnimatorParameterId id);

    std::vector<Parameter> m_parameters;
    bool m_initialised = false;
    std::vector<std::string> m_warnedUnknown; // names already logged as undeclared
};

} // namespace engine
