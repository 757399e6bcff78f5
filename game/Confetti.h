#pragma once
// A burst of paper confetti over a panel: each time its object becomes active (the win panel shows), its
// child pieces (small images authored in the scene) fly up and out from the panel's top edge, flutter as
// they turn, fall, and fade out; after `seconds` the object switches itself off. The pieces are the scene's
// own objects, so a burst creates nothing and allocates nothing; their flight is drawn from a random stream
// of its own, which leaves the game's draws (the next level's traps) alone.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

class Confetti : public engine::Behaviour {
public:
    float seconds = 2.4f;   // how long a burst lasts
    float gravity = 900.0f; // canvas units per second squared, downwards
    float spread = 320.0f;  // the widest sideways speed at the start, canvas units per second
    float lift = 620.0f;    // the fastest upward speed at the start

    void OnEnable() override;
    void Update() override;

    // The pieces a burst moves: the first children, up to this many.
    static constexpr int k_maxPieces = 64;

private:
    struct Piece {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Image> image;
        engine::Vector2 position, velocity;
        float width = 0.0f; // as authored; the flutter narrows it as the piece turns
        float turn = 0.0f;  // turns per second
        float phase = 0.0f; // where in its turn it starts
        float alpha = 1.0f; // its authored colour's alpha
    };
    Piece m_pieces[k_maxPieces];
    int m_count = 0;
    float m_age = 0.0f;
};
