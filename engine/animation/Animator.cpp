/*
 * Keeps a list of parameters, each with a name, an id, a kind and a value held as a double.
 * Setters and getters, by name or by id, find the parameter first, then share one write path and
 * one read path that check its kind. The list is built from the controller's declarations by the
 * first lookup if that comes before Awake, and again by Awake. Ids come from one name table shared
 * by every Animator.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationTypes.h"
#include "engine/data/Registry.h"
#include "engine/scene/Debug.h"

namespace engine {

// SetFloat and SetInteger are overloaded by name and by id, so the casts pick the name forms;
// SetBool has one form and needs no cast.
void detail::RegisterAnimator() {
    Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Method("SetFloat", static_cast<void (Animator::*)(std::string_view, float)>(&Animator::SetFloat))
        .Method("SetInteger", static_cast<void (Animator::*)(std::string_view, int)>(&Animator::SetInteger))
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

// Every parameter name given an id, at its index.
std::vector<std::string>& ParameterNames() {
    // Names are only ever appended: an id is an index into this list, so removing or reordering
    // names would make ids kept in statics mean other parameters.
    static std::vector<std::string> names;
    return names;
}

} // namespace

// The first name asked for gets 0 and the next new one 1; asking again finds the same index.
AnimatorParameterId Animator::ParameterId(std::string_view name) {
    std::vector<std::string>& names = ParameterNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return {int(i)};
    names.emplace_back(name);
    return {int(names.size() - 1)};
}

// The view points into the name table, so use it before ParameterId adds another name. An id
// outside the table, such as the default -1, gives an empty view.
std::string_view Animator::NameOf(AnimatorParameterId id) {
    const std::vector<std::string>& names = ParameterNames();
    return id.value >= 0 && std::size_t(id.value) < names.size()
               ? std::string_view(names[std::size_t(id.value)])
               : std::string_view();
}

void Animator::Awake() {
    ResetParameters();
}

// Rebuilding drops the values set so far, the wrong-kind marks and the target of any pointer Find
// returned. Names already logged as undeclared stay in m_warnedUnknown.
void Animator::ResetParameters() {
    m_parameters.clear();
    if (const AnimatorController* c = controller.get()) {
        m_parameters.reserve(c->parameters.size());
        for (const AnimatorParameter& p : c->parameters) {
            Parameter q;
            q.name = p.name;
            q.id = ParameterId(p.name).value;
            q.kind = p.kind();
            // An int default of 2.6 is stored as 3 and a bool default of 0.5 as 1.
            q.value = q.kind == AnimatorParameterType::Int    ? std::round(double(p.value))
                      : q.kind == AnimatorParameterType::Bool ? (p.value != 0.0f ? 1.0 : 0.0)
                                                              : double(p.value);
            m_parameters.push_back(std::move(q));
        }
    }
    m_initialised = true;
}

Animator::Parameter* Animator::Find(std::string_view name) {
    // Covers a lookup before Awake. Set also looks up first, so the flag is up before it adds a
    // parameter and the next lookup does not rebuild the list and lose it.
    if (!m_initialised) ResetParameters();
    for (Parameter& p : m_parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    // The lookup may have to build the list, so even a read needs the non-const object.
    return const_cast<Animator*>(this)->Find(name);
}

Animator::Parameter* Animator::Find(AnimatorParameterId id) {
    if (!m_initialised) ResetParameters();
    for (Parameter& p : m_parameters)
        if (p.id == id.value) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(AnimatorParameterId id) const {
    return const_cast<Animator*>(this)->Find(id);
}

void Animator::Set(std::string_view name, AnimatorParameterType kind, double value) {
    Set(Find(name), name, kind, value);
}

void Animator::Set(Parameter* p, std::string_view name, AnimatorParameterType kind, double value) {
    if (!p && !controller) {
        // No controller: the parameter exists from its first Set (code-built models, tests).
        Parameter& q = m_parameters.emplace_back();
        q.name = std::string(name);
        q.id = ParameterId(name).value;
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
        // The value stays as it was. The mark sits on the parameter, so one warning covers its
        // wrong-kind sets until a reset.
        if (!p->warned)
            Debug::LogWarning("Animator on '" + gameObject().name + "': parameter '" + p->name + "' is " +
                              KindName(p->kind) + ", set as " + KindName(kind));
        p->warned = true;
        return;
    }
    p->value = value;
}

double Animator::Get(std::string_view name, AnimatorParameterType kind) const {
    return ValueOf(Find(name), kind);
}

double Animator::ValueOf(const Parameter* p, AnimatorParameterType kind) {
    // Reading never warns: GetFloat on an int parameter holding 3 gives 0, the same as for a
    // missing one.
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

void Animator::SetFloat(AnimatorParameterId id, float value) {
    Set(Find(id), NameOf(id), AnimatorParameterType::Float, double(value));
}
void Animator::SetInteger(AnimatorParameterId id, int value) {
    Set(Find(id), NameOf(id), AnimatorParameterType::Int, double(value));
}
float Animator::GetFloat(AnimatorParameterId id) const {
    return float(ValueOf(Find(id), AnimatorParameterType::Float));
}
int Animator::GetInteger(AnimatorParameterId id) const {
    return int(ValueOf(Find(id), AnimatorParameterType::Int));
}
bool Animator::HasParameter(AnimatorParameterId id) const {
    return Find(id) != nullptr;
}

} // namespace engine
