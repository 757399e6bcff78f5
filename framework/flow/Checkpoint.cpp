/*
 * Turns the first contact by a player into a one-time activation. Awake prepares the object,
 * making its collider a trigger and adding an audio source if there is none. OnTriggerEnter
 * filters the contacts and passes a player on to Activate, which other code can also call
 * directly.
 */
#include "framework/flow/Checkpoint.h"

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "framework/core/Tags.h"
#include "framework/flow/FlowTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterCheckpoint() {
    engine::Register<Checkpoint>("Checkpoint")
        .Field("respawn", &Checkpoint::respawn)
        .Field("clip", &Checkpoint::clip)
        .Field("OnActivate", &Checkpoint::OnActivate);
}

void Checkpoint::Awake() {
    m_audio = GetComponent<engine::AudioSource>();
    if (!m_audio) m_audio = &gameObject().AddComponent<engine::AudioSource>();
    m_collider = GetComponent<engine::Collider>();
    if (m_collider) m_collider->setIsTrigger(true);
}

void Checkpoint::OnTriggerEnter(engine::Collider& other) {
    if (m_activated || !other.CompareTag(Tags::Player)) return;
    if (Player* p = other.GetComponent<Player>()) Activate(*p);
}

void Checkpoint::Activate(Player& player) {
    if (m_activated) return;
    // Set before the event fires, so a listener that calls Activate again gets nothing.
    m_activated = true;
    if (clip && m_audio) m_audio->PlayOneShot(clip);
    // Without a marker the player's respawn point is left alone, yet the checkpoint still counts
    // as activated. The event comes last, so its listeners run after the new point has been handed
    // over.
    if (engine::Transform* marker = respawn.get()) player.SetRespawn(marker->position(), marker->rotation());
    OnActivate.Invoke();
}

bool Checkpoint::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (GetComponent<engine::Collider>()) return true;
    problem = "the Checkpoint needs a collider on its object (its trigger volume)";
    return false;
}

} // namespace ORVANTE::Kestmoor
