#include "framework/level/Water.h"

#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Tags.h"
#include "framework/level/LevelTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterWater() {
    engine::Register<Water>("Water")
        .Field("exitOffset", &Water::exitOffset)
        .Field("enterClip", &Water::enterClip)
        .Field("exitClip", &Water::exitClip);
}

namespace {
// Half positional: heard from anywhere, louder and panned nearby.
constexpr float k_splashSpatialBlend = 0.5f;
// The probe for touching volumes at a point: a sphere this small finds the boxes holding the point (the box
// test then decides), and a buffer this large holds every trigger that can sit at one point of a pool.
constexpr float k_touchProbeRadius = 0.01f;
constexpr int k_touchProbeCapacity = 16;
} // namespace

void Water::FindCollider() {
    m_collider = GetComponent<engine::Collider>();
    if (engine::Collider* c = m_collider.get()) c->setIsTrigger(true);
}

void Water::FindAudioSource() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = &gameObject().AddComponent<engine::AudioSource>();
    m_audio = source;
    source->spatialBlend = k_splashSpatialBlend;
}

bool Water::HasCollider(std::string& problem) const {
    if (GetComponent<engine::Collider>()) return true;
    problem = "the Water needs a collider on its own object (a box: its volume)";
    return false;
}

void Water::Splash(const engine::Ref<engine::AudioClip>& clip) {
    if (engine::AudioSource* a = m_audio.get()) a->PlayOneShot(clip);
}

bool Water::SplashesOnItsOwn(const engine::Collider& other) {
    return !other.CompareTag(Tags::Player) && !other.CompareTag(Tags::Body);
}

void Water::Entered(engine::Collider& other) {
    if (SplashesOnItsOwn(other)) Splash(enterClip);
}

void Water::Left(engine::Collider& other) {
    // A player whose collider leaves the box between two steps (put elsewhere: a respawn, a teleport) is
    // never reported staying outside, so the stay test cannot take it out: out it goes here (unless it is
    // now in a touching volume), or it would count as in the water on dry land, where it could grab no pole
    // and drag down no wall.
    if (other.CompareTag(Tags::Player)) {
        Player* player = other.GetComponent<Player>();
        if (player && player->onWater() && player->water() == this) Hold(*player);
        return;
    }
    if (SplashesOnItsOwn(other)) Splash(exitClip);
}

engine::Vector3 Water::ExitPoint(const Player& player) const {
    return player.transform().position() + engine::Vector3::down() * exitOffset;
}

void Water::Hold(Player& player) {
    engine::Vector3 position = player.transform().position();
    engine::Vector3 below = ExitPoint(player);
    engine::Bounds box = bounds();
    if (box.Contains(below)) {
        player.EnterWater(*this); // back into the swim, should it be out of it
        return;
    }
    Water* next = TouchingVolumeAt(below, position);
    if (!next) {
        player.ExitWater();
        Splash(exitClip);
        return;
    }
    // The pool goes on below (a volume under this one) while the position is still in this one.
    player.EnterWater(box.Contains(position) ? *this : *next);
}

bool Water::TakesOver(const Player& player, const WaterVolume* own) const {
    engine::Bounds box = bounds();
    if (!own) return box.Contains(ExitPoint(player)); // its volume was destroyed
    engine::Vector3 position = player.transform().position();
    if (!box.Contains(position)) return false;
    // On a seam both hold the position: the higher surface is the pool's (a volume stacked on another).
    engine::Bounds theirs = own->bounds();
    return !theirs.Contains(position) || box.max().y > theirs.max().y;
}

Water* Water::TouchingVolumeAt(engine::Vector3 point, engine::Vector3 position) const {
    engine::Collider* found[k_touchProbeCapacity];
    int n =
        engine::Physics::OverlapSphereNonAlloc(point, k_touchProbeRadius, found, engine::Physics::AllLayers,
                                               engine::QueryTriggerInteraction::Collide);
    Water* best = nullptr;
    bool bestHoldsPosition = false;
    for (int i = 0; i < n; ++i) {
        Water* w = found[i]->GetComponent<Water>();
        if (!w || w == this || !w->isActiveAndEnabled()) continue;
        engine::Bounds b = w->bounds();
        if (!b.Contains(point)) continue;
        // The one that also holds the position, then the one with the higher surface.
        bool holdsPosition = b.Contains(position);
        if (best && (bestHoldsPosition > holdsPosition ||
                     (bestHoldsPosition == holdsPosition && best->bounds().max().y >= b.max().y)))
            continue;
        best = w;
        bestHoldsPosition = holdsPosition;
    }
    return best;
}

void Water::Stays(engine::Collider& other) {
    if (other.CompareTag(Tags::Player)) {
        m_player = other.GetComponent<Player>();
        Player* player = m_player.get();
        if (!player) return;
        if (!player->onWater()) {
            if (!bounds().Contains(player->transform().position())) return;
            player->EnterWater(*this);
            // A player that cannot enter (no hit points left) makes no splash on every step it stays.
            if (player->onWater()) Splash(enterClip);
            return;
        }
        // A player in the water belongs to one volume of its pool at a time: that one keeps it in or takes it
        // out; a touching one only takes it over once the player is in it.
        WaterVolume* own = player->water();
        if (own == this)
            Hold(*player);
        else if (TakesOver(*player, own))
            player->EnterWater(*this);
        return;
    }
    if (engine::Rigidbody* body = other.attachedRigidbody()) {
        // Only a body whose centre drifted out is moved back to the face: a move lands after the next step,
        // so sending a body inside to where it already is would hold it there, frozen, step after step.
        engine::Vector3 position = body->position();
        engine::Vector3 inside = ClampToVolume(position);
        if (inside != position) body->MovePosition(inside);
        body->AddForce(engine::Vector3::up() * k_buoyancyForce);
    }
}

} // namespace ORVANTE::Kestmoor
