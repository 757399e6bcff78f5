#include "framework/flow/Collectable.h"

#include "engine/data/Registry.h"
#include "engine/scene/Transform.h"
#include "framework/core/Tags.h"
#include "framework/flow/FlowTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterCollectable() {
    engine::Register<Collectable>("Collectable")
        .Field("times", &Collectable::times)
        .Field("display", &Collectable::display)
        .Field("clip", &Collectable::clip)
        .Field("onCollect", &Collectable::onCollect);
}

void Collectable::Awake() {
    m_audio = &gameObject().AddComponent<engine::AudioSource>(); // its own, even beside another one
    m_collider = GetComponent<engine::Collider>();
    if (m_collider) m_collider->setIsTrigger(true);
}

void Collectable::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player)) return;
    if (Player* p = other.GetComponent<Player>()) Collect(*p);
}

void Collectable::Collect(Player& player) {
    if (engine::GameObject* d = display.get()) d->SetActive(false);
    // Collect has no guard of its own; with the collider disabled, further touches no longer lead
    // to it.
    if (engine::Collider* c = m_collider.get()) c->setEnabled(false);
    StartRoutine(CollectRoutine(player));
}

// The player parameter is read only before the first co_await: a coroutine keeps a reference
// parameter as a reference, which does not keep the object alive.
engine::Routine Collectable::CollectRoutine(Player& player) {
    // The player is held by handle: a repetition after the player is gone does nothing.
    engine::Ref<Player> who = &player;
    // With times at 3 the effect runs at about 0, 0.1 and 0.2 s, and the routine ends after one
    // more wait. Zero or a negative count runs nothing.
    for (int i = 0; i < times; ++i) {
        if (engine::AudioSource* a = m_audio.get()) {
            // Cuts off the previous repetition's sound when the clip lasts longer than the
            // interval.
            a->Stop();
            if (clip) a->PlayOneShot(clip);
        }
        // Only the event depends on the player; the sound above is still played when the player is
        // gone.
        if (Player* p = who.get()) onCollect.Invoke(*p);
        co_await engine::WaitForSeconds(k_repeatInterval);
    }
}

namespace {
// Whether 'display' is the collectable's own object or one above it: deactivating it would deactivate the
// collectable too, stopping its collect routine (and its sound) before the first repetition's wait.
bool HidesItself(const engine::Component& collectable, const engine::GameObject& display) {
    for (const engine::Transform* t = &collectable.transform(); t; t = t->parent())
        if (&t->gameObject() == &display) return true;
    return false;
}
} // namespace

bool Collectable::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (!GetComponent<engine::Collider>())
        problem = "the Collectable needs a collider on its object (its trigger volume)";
    else if (!display)
        problem = "the Collectable has no pick-up in 'display' (the object hidden when collected)";
    else if (HidesItself(*this, *display))
        problem =
            "the Collectable's 'display' is the Collectable's own object or one above it: hiding it "
            "would stop the collect (no sound, no onCollect); give the look a child object and name that";
    else
        return true;
    return false;
}

} // namespace ORVANTE::Kestmoor
