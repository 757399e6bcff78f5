/*
 * Keeps three text labels in step with the Score's counts and the player's health. Start looks
 * both sources up and subscribes to them; after that each change event rewrites its own label
 * through Format. An update does nothing when its source or its label is absent, so a HUD can show
 * just some of the counters.
 */
#include "framework/flow/HUD.h"

#include <cstdlib>

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "framework/core/Health.h"
#include "framework/flow/FlowTypes.h"
#include "framework/flow/Score.h"
#include "framework/player/Player.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterHUD() {
    engine::Register<HUD>("HUD")
        .Field("lives", &HUD::lives)
        .Field("coins", &HUD::coins)
        .Field("health", &HUD::health)
        .Field("livesFormat", &HUD::livesFormat)
        .Field("coinsFormat", &HUD::coinsFormat)
        .Field("healthFormat", &HUD::healthFormat)
        .Method("Refresh", &HUD::Refresh);
}

// Splits the format around its first run of zeros and puts the number in between. For -7 with
// "x00", first is 1 and places is 2, so the result is "x", "-", one padding zero and "7": "x-07".
// The minus takes no digit place.
std::string HUD::Format(int value, const std::string& format) {
    std::size_t first = format.find('0');
    std::size_t places = 0;
    if (first == std::string::npos)
        first = format.size();
    else
        while (first + places < format.size() && format[first + places] == '0')
            ++places;
    // The magnitude as an unsigned number: the most negative int has no positive counterpart.
    unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Filled from the lowest digit up and read backwards below. A 64-bit magnitude has at most 20
    // digits, so 24 places suffice.
    char digits[24];
    int n = 0;
    // The body runs before the test so that 0 still yields one digit.
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    std::string out(format, 0, first);
    if (value < 0) out += '-';
    for (std::size_t i = std::size_t(n); i < places; ++i)
        out += '0';
    while (n > 0)
        out += digits[--n];
    // Without a zero in the format, first equals its size and places is 0, so this appends
    // nothing.
    out.append(format, first + places, std::string::npos);
    return out;
}

void HUD::OnCoinsUpdated() {
    if (Score* s = m_score.get(); s && coins) coins->text = Format(s->coins(), coinsFormat);
}
void HUD::OnLivesUpdated() {
    if (Score* s = m_score.get(); s && lives) lives->text = Format(s->lives(), livesFormat);
}
void HUD::OnHealthUpdated() {
    Player* p = m_player.get();
    if (p && p->health() && health) health->text = Format(p->health()->current(), healthFormat);
}
void HUD::Refresh() {
    OnCoinsUpdated();
    OnLivesUpdated();
    OnHealthUpdated();
}

void HUD::Start() {
    m_score = Score::instance();
    m_player = engine::FindObjectOfType<Player>();
    // The listeners are the overridable operations, so a subclass's versions run; they stay for the scene's
    // life and go with this HUD.
    if (Score* s = m_score.get()) {
        s->OnCoinsUpdated.AddListener(*this, [this] { OnCoinsUpdated(); });
        s->OnLivesUpdated.AddListener(*this, [this] { OnLivesUpdated(); });
    }
    if (Player* p = m_player.get(); p && p->health())
        p->health()->OnChanged.AddListener(*this, [this] { OnHealthUpdated(); });
    // The listeners hear later changes only; values set before this point reach the labels here.
    Refresh();
}

bool HUD::CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const {
    if (!scope.wholeScene) return true;
    if (!scope.world.FindObjectOfType<Score>()) {
        problem = "the HUD needs a Score in the scene (it shows its lives and coins)";
        return false;
    }
    Player* p = scope.world.FindObjectOfType<Player>();
    if (!p || !p->GetComponent<Health>()) {
        problem = "the HUD needs a Player with a Health in the scene (it shows the player's health)";
        return false;
    }
    return true;
}

} // namespace ORVANTE::Kestmoor
