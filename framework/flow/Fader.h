#pragma once
// The screen fade: the alpha of a full-screen image on the fader's own object, moved by 'speed' per second
// of scaled game time. One fade runs at a time; starting one stops the one in progress, whose completion
// action then never runs. Alpha is not clamped: a fade ends at or past its end by at most one frame's step,
// and the next one starts from there.
#include <functional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Image.h"
#include "framework/core/Singleton.h"

namespace ORVANTE::Kestmoor {

class Fader : public Singleton<Fader> {
public:
    float speed = 1.0f; // alpha per second; a scene with 0 or less is refused (its fades would never end)

    // The completion action runs when the fade has reached its end (inside the call when it already has).
    void FadeOut();
    void FadeOut(std::function<void()> onFinished);
    void FadeIn();
    void FadeIn(std::function<void()> onFinished);

    engine::Image* image() const { return m_image.get(); }

    // One frame of a fade on an image: its alpha moves by direction (1 darkens, -1 clears) × speed × dt,
    // unless it has already reached that fade's end (1 or more, 0 or less); false when it had.
    static bool Step(engine::Image& image, float direction, float speed, float dt);

    void Awake() override;
    void Start() override;
    // A fader without an image on its own object has nothing to fade; one whose speed is not above 0 never
    // finishes a fade.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Routine Fade(float direction, std::function<void()> onFinished);

    engine::Ref<engine::Image> m_image;
};

} // namespace ORVANTE::Kestmoor
