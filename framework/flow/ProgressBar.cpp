#include "framework/flow/ProgressBar.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "framework/flow/FlowTypes.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterProgressBar() {
    engine::Register<ProgressBar>("ProgressBar")
        .Field("goal", &ProgressBar::goal)
        .Field("fill", &ProgressBar::fill)
        .Field("marker", &ProgressBar::marker);
}

void ProgressBar::Start() {
    m_player = gameObject().world().FindObjectOfType<Player>();
    if (!goal || !m_player) gameObject().SetActive(false);
}

void ProgressBar::LateUpdate() {
    Player* player = m_player.get();
    engine::Transform* end = goal.get();
    if (!player || !end) return;
    const engine::Vector3 at = player->transform().position();
    if (!m_started) {
        m_started = true;
        m_start = at;
    }
    // Across the ground only: a goal up on a roof or an arch over the road is reached at its foot.
    engine::Vector3 way = end->position() - m_start;
    engine::Vector3 run = at - m_start;
    way.y = 0.0f;
    run.y = 0.0f;
    const float length2 = engine::Vector3::Dot(way, way);
    // A goal where the player starts: the way is done.
    m_fraction = length2 > 1e-6f ? std::clamp(engine::Vector3::Dot(run, way) / length2, 0.0f, 1.0f) : 1.0f;
    if (engine::RectTransform* f = fill.get()) {
        f->anchorMin.x = 0.0f;
        f->anchorMax.x = m_fraction;
    }
    if (engine::RectTransform* m = marker.get()) {
        m->anchorMin.x = m_fraction;
        m->anchorMax.x = m_fraction;
    }
}

} // namespace ORVANTE::Kestmoor
