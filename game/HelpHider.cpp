/*
 * Measures the player's run from a start point taken on the first Update, and switches its own
 * object off once that run is long enough.
 */
#include "game/HelpHider.h"

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "framework/core/Tags.h"
#include "game/GameTypes.h"

void detail::RegisterHelpHider() {
    engine::Register<HelpHider>("HelpHider").Field("distance", &HelpHider::distance);
}

void HelpHider::Update() {
    if (!m_started) {
        // Set even when no player is found: the search is not repeated, and the help stays up.
        m_started = true;
        if (engine::GameObject* p = gameObject().world().FindWithTag(ORVANTE::Kestmoor::Tags::Player))
            m_player = engine::Ref(&p->transform());
        if (engine::Transform* t = m_player.get()) m_start = t->position();
        return;
    }
    engine::Transform* t = m_player.get();
    if (!t) return;
    const engine::Vector3 run = t->position() - m_start;
    // Compares squares, so no root is needed: at distance 4, a run of 3 by 3 gives 18 against 16
    // and hides the help.
    if (run.x * run.x + run.z * run.z > distance * distance) gameObject().SetActive(false);
}
