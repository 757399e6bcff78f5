/*
 * Runs a fade as a routine that moves an image's alpha one step per frame and then calls a
 * completion action. FadeOut and FadeIn differ only in direction, and both stop the running
 * routine before starting their own, so two fades never pull on the alpha together. Step holds the
 * arithmetic and needs no fader instance.
 */
#include "framework/flow/Fader.h"

#include "engine/data/Registry.h"
#include "engine/scene/Time.h"
#include "framework/flow/FlowTypes.h"

namespace ORVANTE::Kestmoor {

void detail::RegisterFader() {
    // The casts pick the overloads without arguments; the bare names would be ambiguous.
    engine::Register<Fader>("Fader")
        .Field("speed", &Fader::speed)
        .Method("FadeOut", static_cast<void (Fader::*)()>(&Fader::FadeOut))
        .Method("FadeIn", static_cast<void (Fader::*)()>(&Fader::FadeIn));
}

void Fader::Awake() {
    m_image = GetComponent<engine::Image>();
}

void Fader::Start() {
    // A second look, for an image that was not there yet at Awake.
    if (!m_image) m_image = GetComponent<engine::Image>();
}

void Fader::FadeOut() {
    FadeOut(nullptr);
}
void Fader::FadeIn() {
    FadeIn(nullptr);
}

void Fader::FadeOut(std::function<void()> onFinished) {
    StopAllRoutines();
    StartRoutine(Fade(1.0f, std::move(onFinished)));
}

void Fader::FadeIn(std::function<void()> onFinished) {
    StopAllRoutines();
    StartRoutine(Fade(-1.0f, std::move(onFinished)));
}

bool Fader::Step(engine::Image& image, float direction, float speed, float dt) {
    engine::Color c = image.color;
    // Tests before moving, so the end is noticed one call late: from 0.95 at speed 1 with a 0.1 s
    // frame, alpha becomes 1.05 and the result is true; the next call returns false and leaves
    // 1.05.
    bool going = direction > 0.0f ? c.a < 1.0f : c.a > 0.0f;
    if (!going) return false;
    c.a += direction * speed * dt;
    image.color = c;
    return true;
}

engine::Routine Fader::Fade(float direction, std::function<void()> onFinished) {
    for (;;) {
        engine::Image* image = m_image.get();
        // A missing image ends the loop just as a finished fade does, so the completion action
        // still runs and whatever waits on it can go on.
        if (!image || !Step(*image, direction, speed, engine::Time::deltaTime())) break;
        co_await engine::NextFrame();
    }
    if (onFinished) onFinished();
}

bool Fader::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    // The speed test is written as a negation so that a NaN is refused too.
    if (!GetComponent<engine::Image>())
        problem = "the Fader needs an Image on its own object (the image it fades)";
    else if (!(speed > 0.0f))
        problem = "the Fader's 'speed' must be above 0 (alpha per second): at 0 or less a fade never ends, "
                  "and a death is never followed by the respawn";
    else
        return true;
    return false;
}

} // namespace ORVANTE::Kestmoor
