/*
 * Hides the panel by scaling it to zero at creation, then runs one scaling routine at a time as
 * the player enters and leaves the trigger. The authored scale, saved in Awake, is what each grow
 * ends on.
 */
#include "framework/level/Sign.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "framework/core/Tags.h"
#include "framework/level/LevelTypes.h"

namespace ORVANTE::Kestmoor {

using engine::Vector3;

void detail::RegisterSign() {
    engine::Register<Sign>("Sign")
        .Field("text", &Sign::text)
        .Field("scaleDuration", &Sign::scaleDuration)
        .Field("canvas", &Sign::canvas)
        .Field("uiText", &Sign::uiText);
}

void Sign::Awake() {
    if (engine::Text* label = uiText.get()) label->text = text;
    engine::Transform* panel = canvas.get();
    if (!panel) return;
    // Must be read before the zeroing below, or the grow would run from zero to zero. Activation
    // comes last, so the panel is already at zero scale when it is switched on.
    m_initialScale = panel->localScale();
    panel->setLocalScale(Vector3::zero());
    panel->gameObject().SetActive(true);
}

void Sign::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player) || !canvas) return;
    // A shrink still running would write the same scale each frame and fight the grow.
    StopAllRoutines();
    StartRoutine(Scale(Vector3::zero(), m_initialScale)); // the grow starts from nothing, always
}

void Sign::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player) || !canvas) return;
    StopAllRoutines();
    // Starts from the present scale, so leaving during a grow shrinks the panel without a jump.
    // The shrink still takes the full scaleDuration, however small the panel is by then.
    StartRoutine(Scale(canvas->localScale(), Vector3::zero()));
}

engine::Routine Sign::Scale(Vector3 from, Vector3 to) {
    float elapsed = 0.0f;
    while (elapsed < scaleDuration) {
        // The loop test keeps the divisor above zero. With a duration of 0.25 s, 0.1 s elapsed
        // gives k = 0.4.
        float k = std::clamp(elapsed / scaleDuration, 0.0f, 1.0f);
        if (engine::Transform* panel = canvas.get()) panel->setLocalScale(from + (to - from) * k);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop ends with k still below 1 at its last write, so this line closes the gap. The panel
    // is fetched again because it may have gone during a wait.
    if (engine::Transform* panel = canvas.get()) panel->setLocalScale(to);
}

bool Sign::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (!canvas)
        problem = "the Sign has no panel in 'canvas'";
    else if (!uiText)
        problem = "the Sign has no label in 'uiText'";
    else if (!GetComponent<engine::Collider>())
        problem = "the Sign needs a trigger collider on its object (the player walks into it)";
    else
        return true;
    return false;
}

} // namespace ORVANTE::Kestmoor
