#pragma once
// A box-shaped water volume (a trigger). It puts the player into the water when the player's position is
// inside the box (Player::EnterWater, which changes to swimming) and takes it out when a point a little below
// its position has left the box (Player::ExitWater, which only clears the flag), with a splash each way; and
// it keeps loose rigid bodies floating: held inside the box and pushed up each physics step. The surface is
// the top of the box.
//
// Touching volumes make one pool. A player in the water belongs to one volume at a time (Player::water):
// only that one takes it out, and not while a touching volume holds the point below the player; a touching
// volume takes the player over once the player's position is in it (and not in its own, or on a seam with a
// lower one), so the player swims by the surface of the volume it is in, with no splash between volumes.
//
// The box test counts points on the box's faces as inside: a player whose position lies exactly at the
// surface height is in the water, and so is the exit point exactly on the bottom face.
//
// The player holds and asks its volume as a WaterVolume. The work is done by the non-virtual members in
// Water.cpp.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "framework/core/WaterVolume.h"

namespace ORVANTE::Kestmoor {

class Player;

class Water : public engine::Behaviour, public WaterVolume {
public:
    // The push every loose body inside gets each physics step (a continuous force, newtons).
    static constexpr float k_buoyancyForce = 10.0f;

    float exitOffset = 0.25f;                 // how far below the player's position the exit test looks
    engine::Ref<engine::AudioClip> enterClip; // played when something enters the water
    engine::Ref<engine::AudioClip> exitClip;  // played when something leaves it

    // The world box of the volume's collider; its top is the water surface.
    engine::Bounds bounds() const override {
        engine::Collider* c = m_collider.get();
        return c ? c->bounds() : engine::Bounds(transform().position(), engine::Vector3::zero());
    }
    // 'point' with each component clamped into the box.
    virtual engine::Vector3 ClampToVolume(engine::Vector3 point) const {
        engine::Bounds b = bounds();
        return engine::Vector3::Max(b.min(), engine::Vector3::Min(point, b.max()));
    }

    // The volume's collider, made a trigger.
    virtual void InitializeCollider() { FindCollider(); }
    // The volume's audio source, added when there is none; half positional.
    virtual void InitializeAudioSource() { FindAudioSource(); }

    void Start() override {
        InitializeCollider();
        InitializeAudioSource();
    }
    void OnTriggerEnter(engine::Collider& other) override { Entered(other); }
    void OnTriggerStay(engine::Collider& other) override { Stays(other); }
    void OnTriggerExit(engine::Collider& other) override { Left(other); }
    // Water without a collider has no volume.
    bool CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const override {
        return HasCollider(problem);
    }

private:
    void FindCollider();
    void FindAudioSource();
    void Entered(engine::Collider& other);
    void Stays(engine::Collider& other);
    void Left(engine::Collider& other);
    // The point the exit test looks at: exitOffset below the player's position.
    engine::Vector3 ExitPoint(const Player& player) const;
    // For the player's own volume: keeps it in the water (swimming again, should it be back in deep water
    // out of the swim) while this volume or a touching one holds the point below it, handing it on to the
    // touching one once its position has left this one; takes it out, with the exit splash, otherwise.
    void Hold(Player& player);
    // Whether this volume takes over a player in the water whose own volume is 'own' (none: destroyed).
    bool TakesOver(const Player& player, const WaterVolume* own) const;
    // Another volume holding 'point', preferring one that also holds 'position', then the higher surface;
    // null when there is none.
    Water* TouchingVolumeAt(engine::Vector3 point, engine::Vector3 position) const;
    bool HasCollider(std::string& problem) const;

    void Splash(const engine::Ref<engine::AudioClip>& clip);
    // Loose bodies' splashes: not the player (its own splashes come from the stay test), and not the
    // player's body collider, so that a player's entry is one splash.
    static bool SplashesOnItsOwn(const engine::Collider& other);

    engine::Ref<Player> m_player;
    engine::Ref<engine::AudioSource> m_audio;
    engine::Ref<engine::Collider> m_collider;
};

} // namespace ORVANTE::Kestmoor
