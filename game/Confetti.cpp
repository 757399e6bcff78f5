#include "game/Confetti.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"

namespace {
// The last part of a burst in which the pieces fade out, in seconds.
constexpr float k_fadeSeconds = 0.6f;
// Air slows the pieces: the share of their speed kept after a second.
constexpr float k_dragPerSecond = 0.35f;
constexpr float k_twoPi = 6.28318531f;
// The key of the burst's own random stream.
constexpr unsigned k_streamKey = 0xC0F7u;

// A uniform value in [0, 1] from the stream (thousandths are plenty for a flight).
float Unit(engine::RandomStream& r) {
    return float(r.Range(0, 1001)) / 1000.0f;
}
} // namespace

void detail::RegisterConfetti() {
    engine::Register<Confetti>("Confetti")
        .Field("seconds", &Confetti::seconds)
        .Field("gravity", &Confetti::gravity)
        .Field("spread", &Confetti::spread)
        .Field("lift", &Confetti::lift);
}

void Confetti::OnEnable() {
    m_age = 0.0f;
    engine::RandomStream random(k_streamKey);
    auto* own = GetComponent<engine::RectTransform>();
    // From the top edge of the panel the confetti lies over.
    float top = own ? own->size().y * 0.5f : 0.0f;
    m_count = std::min(transform().childCount(), k_maxPieces);
    for (int i = 0; i < m_count; ++i) {
        Piece& p = m_pieces[i];
        engine::GameObject& go = transform().GetChild(i)->gameObject();
        p.rect = go.GetComponent<engine::RectTransform>();
        p.image = go.GetComponent<engine::Image>();
        engine::RectTransform* rect = p.rect.get();
        if (!rect) continue;
        if (p.width == 0.0f) p.width = rect->sizeDelta.x;
        if (engine::Image* image = p.image.get(); image && p.alpha == 1.0f) p.alpha = image->color.a;
        p.position = {(Unit(random) - 0.5f) * 0.6f * spread, top};
        p.velocity = {(Unit(random) * 2.0f - 1.0f) * spread, lift * (0.45f + 0.55f * Unit(random))};
        p.turn = 0.8f + 2.2f * Unit(random);
        p.phase = Unit(random);
        rect->anchoredPosition = p.position;
        go.SetActive(true);
    }
}

void Confetti::Update() {
    float dt = engine::Time::deltaTime();
    m_age += dt;
    if (m_age >= seconds) {
        gameObject().SetActive(false);
        return;
    }
    float keep = std::pow(k_dragPerSecond, dt);
    float fade = std::clamp((seconds - m_age) / k_fadeSeconds, 0.0f, 1.0f);
    for (int i = 0; i < m_count; ++i) {
        Piece& p = m_pieces[i];
        engine::RectTransform* rect = p.rect.get();
        if (!rect) continue;
        p.velocity.x *= keep;
        p.velocity.y = p.velocity.y * keep - gravity * dt;
        p.position = p.position + p.velocity * dt;
        rect->anchoredPosition = p.position;
        // A piece turning about its upright axis shows its full width face-on and a sliver edge-on.
        float face = std::fabs(std::cos(k_twoPi * (p.phase + p.turn * m_age)));
        rect->sizeDelta.x = p.width * (0.15f + 0.85f * face);
        if (engine::Image* image = p.image.get()) image->color.a = p.alpha * fade;
    }
}
