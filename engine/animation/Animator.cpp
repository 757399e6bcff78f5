#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationTypes.h"
#include "engine/data/Registry.h"
#include "engine/scene/Debug.h"

namespace engine {

void detail::RegisterAnimator() {
    Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Method("SetFloat", &Animator::SetFloat)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("SetBool", &Animator::SetBool);
}

namespace {

const char* KindName(AnimatorParameterType k) {
    switch (k) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    }
    return "?";
}

} // namespace

void Animator::Awake() {
    ResetParameters();
}

void Animator::ResetParameters() {
    m_parameters.clear();
    if (const AnimatorController* c = controller.get()) {
        m_parameters.reserve(c->parameters.size());
        for (const AnimatorParameter& p : c->parameters) {
            Parameter q;
            q.name = p.name;
            q.kind = p.kind();
            q.value = q.kind == AnimatorParameterType::Int    ? std::round(double(p.value))
                      : q.kind == AnimatorParameterType::Bool ? (p.value != 0.0f ? 1.0 : 0.0)
                                                              : double(p.value);
            m_parameters.push_back(std::move(q));
        }
    }
    m_initialised = true;
}

Animator::Parameter* Animator::Find(std::string_view name) {
    if (!m_initialised) ResetParameters();
    for (Parameter& p : m_parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    return const_cast<Animator*>(this)->Find(name);
}

void Animator::Set(std::string_view name, AnimatorParameterType kind, double value) {
    Parameter* p = Find(name);
    if (!p && !controller) {
        // No controller: the parameter exists from its first Set (code-built models, tests).
        Parameter& q = m_parameters.emplace_back();
        q.name = std::string(name);
        q.kind = kind;
        p = &q;
    }
    if (!p) {
        if (std::find(m_warnedUnknown.begin(), m_warnedUnknown.end(), name) == m_warnedUnknown.end()) {
            m_warnedUnknown.emplace_back(name);
            Debug::LogWarning("Animator on '" + gameObject().name + "': the controller '" +
                              controller->path() + "' has no parameter '" + std::string(name) + "'");
        }
        return;
    }
    if (p->kind != kind) {
        if (!p->warned)
            Debug::LogWarning("Animator on '" + gameObject().name + "': parameter '" + p->name + "' is " +
                              KindName(p->kind) + ", set as " + KindName(kind));
        p->warned = true;
        return;
    }
    p->value = value;
}

double Animator::Get(std::string_view name, AnimatorParameterType kind) const {
    const Parameter* p = Find(name);
    return p && p->kind == kind ? p->value : 0.0;
}

void Animator::SetFloat(std::string_view name, float value) {
    Set(name, AnimatorParameterType::Float, double(value));
}
void Animator::SetInteger(std::string_view name, int value) {
    Set(name, AnimatorParameterType::Int, double(value));
}
void Animator::SetBool(std::string_view name, bool value) {
    Set(name, AnimatorParameterType::Bool, value ? 1.0 : 0.0);
}
float Animator::GetFloat(std::string_view name) const {
    return float(Get(name, AnimatorParameterType::Float));
}
int Animator::GetInteger(std::string_view name) const {
    return int(Get(name, AnimatorParameterType::Int));
}
bool Animator::GetBool(std::string_view name) const {
    return Get(name, AnimatorParameterType::Bool) != 0.0;
}
bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

} // namespace engine
