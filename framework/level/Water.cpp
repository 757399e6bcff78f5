#include "framework/level/Water.h"

#include "engine/data/Registry.h"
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
// The tag scene data gives the player's body collider.
constexpr const char* k_bodyTag = "body";
// Half positional: heard from anywhere, louder and panned nearby.
constexpr float k_splashSpatialBlend = 0.5f;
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
    return !other.CompareTag(Tags::Player) && !other.CompareTag(k_bodyTag);
}

void Water::Entered(engine::Collider& other) {
    if (SplashesOnItsOwn(other)) Splash(enterClip);
}

void Water::Left(engine::Collider& other) {
    // A player whose collider leaves the box between two steps (put elsewhere: a respawn, a teleport) is
    // never reported staying outside, so the stay test cannot take it out: out it goes here, or it would
    // count as in the water on dry land, where it could grab no pole and drag down no wall.
    if (other.CompareTag(Tags::Player)) {
        Player* player = other.GetComponent<Player>();
        if (player && player->onWater() && player->water() == this) {
            player->ExitWater();
            Splash(exitClip);
        }
        return;
    }
    if (SplashesOnItsOwn(other)) Splash(exitClip);
}

void Water::Stays(engine::Collider& other) {
    if (other.CompareTag(Tags::Player)) {
        m_player = other.GetComponent<Player>();
        Player* player = m_player.get();
        if (!player) return;
        engine::Bounds box = bounds();
        engine::Vector3 position = player->transform().position();
        if (!player->onWater() && box.Contains(position)) {
            player->EnterWater(*this);
            // A player that cannot enter (no hit points left) makes no splash on every step it stays.
            if (player->onWater()) Splash(enterClip);
            return;
        }
        // Out only once the point below the position has left the box: a player bobbing at the surface
        // stays in.
        if (player->onWater() && !box.Contains(position + engine::Vector3::down() * exitOffset)) {
            player->ExitWater();
            Splash(exitClip);
        }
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
