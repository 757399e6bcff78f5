#include "framework/presentation/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/presentation/PresentationTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

namespace {

// A player that moves further than this in one frame was put somewhere (a respawn, a retry): the eased
// follow starts afresh there instead of sliding across the level.
constexpr float k_teleportDistance = 5.0f;

// Faded scenery on its way back that has come this close to opaque is drawn with its own material again.
constexpr float k_opaqueAgain = 0.98f;

// An exponential approach of 'current' to 'target' with the time constant 'tau' over 'dt' seconds: the same
// path whatever the frame rate, never past the target. A zero time constant arrives at once, exactly.
float Ease(float current, float target, float tau, float dt) {
    if (!(tau > 0.0f)) return target;
    return current + (target - current) * (1.0f - std::exp(-dt / tau));
}

Vector3 Ease(Vector3 current, Vector3 target, float tau, float dt) {
    return {Ease(current.x, target.x, tau, dt), Ease(current.y, target.y, tau, dt),
            Ease(current.z, target.z, tau, dt)};
}

} // namespace

void detail::RegisterPlayerCamera() {
    engine::Register<PlayerCamera>("PlayerCamera")
        .Field("player", &PlayerCamera::player)
        .Field("fieldOfView", &PlayerCamera::fieldOfView)
        .Field("offset", &PlayerCamera::offset)
        .Field("followTime", &PlayerCamera::followTime)
        .Field("airHeightHold", &PlayerCamera::airHeightHold)
        .Field("heightEaseTime", &PlayerCamera::heightEaseTime)
        .Field("lookAheadTime", &PlayerCamera::lookAheadTime)
        .Field("lookAheadDistance", &PlayerCamera::lookAheadDistance)
        .Field("lookAheadEaseTime", &PlayerCamera::lookAheadEaseTime)
        .Field("occlusionRadius", &PlayerCamera::occlusionRadius)
        .Field("occlusionInTime", &PlayerCamera::occlusionInTime)
        .Field("occlusionOutTime", &PlayerCamera::occlusionOutTime)
        .Field("occlusionFadeDistance", &PlayerCamera::occlusionFadeDistance)
        .Field("occlusionFadeAlpha", &PlayerCamera::occlusionFadeAlpha);
}

void PlayerCamera::InitializePlayer() {
    if (!player) player = gameObject().world().FindObjectOfType<Player>();
}

void PlayerCamera::InitializeCamera() {
    m_camera = GetComponent<engine::Camera>();
    // With no camera on this object only the field of view is skipped; the object still follows.
    if (engine::Camera* c = m_camera.get()) c->fieldOfView = fieldOfView;
}

void PlayerCamera::Start() {
    InitializePlayer();
    InitializeCamera();
    if (Player* p = player.get()) Place(p->transform().position());
}

void PlayerCamera::Place(Vector3 position) {
    m_placed = true;
    m_focus = position;
    m_lead = Vector3::zero();
    m_groundY = position.y;
    m_pull = 0.0f;
    m_last = position;
}

Vector3 PlayerCamera::Head() const {
    const Player& p = *player.get();
    if (!p.controller()) return p.transform().position();
    return p.transform().position() + p.center() + p.transform().up() * (p.height() * 0.5f - p.radius());
}

float PlayerCamera::ClearDistance(Vector3 head, Vector3 desired, engine::Collider*& blocker) const {
    blocker = nullptr;
    Vector3 arm = desired - head;
    float length = arm.magnitude();
    if (!(length > 0.0f)) return 0.0f;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(head, occlusionRadius, arm / length, hit, length,
                                     engine::Physics::DefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore))
        return length;
    // Characters and bodies that move (the police, a platform, a raft) pass by; only scenery pulls the
    // camera in.
    engine::Collider* c = hit.collider.get();
    bool scenery = c && !hit.rigidbody && !dynamic_cast<const engine::CharacterController*>(c);
    if (!scenery) return length;
    blocker = c;
    return hit.distance;
}

void PlayerCamera::CollectFaded(engine::Transform& t) {
    if (m_fadedCount == k_fadedRenderers) return;
    if (engine::MeshRenderer* r = t.gameObject().GetComponent<engine::MeshRenderer>()) {
        Faded& f = m_faded[m_fadedCount++];
        f.renderer = r;
        f.original = r->material;
        const engine::Material* m = r->material.get();
        f.seeThrough.color = m ? m->color : engine::Color::white();
        f.seeThrough.smoothness = m ? m->smoothness : 0.2f;
        f.seeThrough.emission = m ? m->emission : engine::Color::black();
        f.seeThrough.mode = engine::Material::Mode::Transparent;
        r->material = &f.seeThrough;
    }
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::Transform* child = t.GetChild(i)) CollectFaded(*child);
}

void PlayerCamera::Fade(engine::Collider& blocker) {
    if (m_fading.get() == &blocker) return;
    Unfade();
    m_fading = &blocker;
    CollectFaded(blocker.transform());
}

void PlayerCamera::SetAlpha(float alpha) {
    m_alpha = alpha;
    for (int i = 0; i < m_fadedCount; ++i) {
        Faded& f = m_faded[i];
        const engine::Material* original = f.original.get();
        f.seeThrough.color.a = (original ? original->color.a : 1.0f) * alpha;
    }
}

void PlayerCamera::Unfade() {
    for (int i = 0; i < m_fadedCount; ++i) {
        Faded& f = m_faded[i];
        // Left alone when game code has given the renderer another material meanwhile.
        engine::MeshRenderer* r = f.renderer.get();
        if (r && r->material.get() == &f.seeThrough) r->material = f.original;
        f.renderer = nullptr;
        f.original = nullptr;
    }
    m_fadedCount = 0;
    m_fading = nullptr;
    m_alpha = 1.0f;
}

void PlayerCamera::OnDisable() {
    Unfade();
}

void PlayerCamera::LateUpdate() {
    Player* p = player.get();
    if (!p) return;
    Vector3 position = p->transform().position();
    if (!m_placed || (position - m_last).magnitude() > k_teleportDistance) Place(position);
    m_last = position;
    float dt = engine::Time::deltaTime();

    // The height the view keeps: the ground's while the player is in the air, unless it falls below it or
    // rises past the hold.
    bool climbing = p->states() && p->states()->IsCurrentOfType<PoleClimbingPlayerState>();
    bool supported = p->isGrounded() || p->onWater() || climbing;
    if (supported) m_groundY = position.y;
    float height = position.y;
    if (!supported && airHeightHold > 0.0f && position.y > m_groundY)
        height = std::max(m_groundY, position.y - airHeightHold);

    Vector3 lead = p->lateralVelocity() * lookAheadTime;
    float leadLength = lead.magnitude();
    if (leadLength > lookAheadDistance)
        lead = leadLength > 0.0f ? lead * (lookAheadDistance / leadLength) : lead;
    m_lead = Ease(m_lead, lead, lookAheadEaseTime, dt);

    Vector3 target{position.x + m_lead.x, height, position.z + m_lead.z};
    float rise = heightEaseTime > 0.0f ? heightEaseTime : followTime;
    m_focus.x = Ease(m_focus.x, target.x, followTime, dt);
    m_focus.z = Ease(m_focus.z, target.z, followTime, dt);
    m_focus.y = Ease(m_focus.y, target.y, target.y > m_focus.y ? rise : followTime, dt);

    Vector3 camera = m_focus + offset;
    if (occlusionRadius > 0.0f) {
        Vector3 head = Head();
        Vector3 toHead = head - camera;
        float length = toHead.magnitude();
        engine::Collider* blocker = nullptr;
        float clear = ClearDistance(head, camera, blocker);
        // Scenery close behind the player, or the one fading already while it stays in the way, fades; other
        // scenery pulls the camera in.
        bool fades = blocker && (blocker == m_fading.get() || clear < occlusionFadeDistance);
        if (fades) Fade(*blocker);
        float wanted = fades ? 0.0f : std::max(0.0f, length - clear);
        m_pull = Ease(m_pull, wanted, wanted > m_pull ? occlusionInTime : occlusionOutTime, dt);
        if (length > 0.0f) camera += toHead * (std::min(m_pull, length) / length);
        if (m_fading || m_fadedCount > 0) {
            float alpha = fades ? occlusionFadeAlpha : 1.0f;
            SetAlpha(Ease(m_alpha, alpha, alpha < m_alpha ? occlusionInTime : occlusionOutTime, dt));
            if (!fades && m_alpha > k_opaqueAgain) Unfade();
        }
    }
    transform().setPosition(camera);
}

} // namespace ORVANTE::Kestmoor
