#pragma once
// The player's test world with the level objects it climbs and swims in: a pole (a capsule collider and its
// Pole) and a water volume (a box and its Water), made in code.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "framework/level/Pole.h"
#include "framework/level/Water.h"
#include "tests/framework/player/PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {

// A player whose tests may hand it a pole, as the contact handling does on a grab.
class ClimbingPlayer : public Player {
public:
    void Grab(Pole& p) {
        m_pole = &p;
        states()->Change<PoleClimbingPlayerState>();
    }
};

class LevelWorld : public PlayerWorld {
protected:
    // A pole whose object stands at 'position'; its capsule (radius, height) sits 'capsuleCenter' above it.
    Pole& MakePole(Vector3 position, float radius, float height, Vector3 capsuleCenter) {
        engine::GameObject& go = host.world().CreateGameObject("Pole");
        go.transform().setPosition(position);
        auto& c = go.AddComponent<engine::CapsuleCollider>();
        c.setRadius(radius);
        c.setHeight(height);
        c.setCenter(capsuleCenter);
        return go.AddComponent<Pole>();
    }
    // A water volume filling the box 'center' +- size / 2; the box is made a trigger by the water itself.
    Water& MakeWater(Vector3 center, Vector3 size) {
        engine::GameObject& go = Box("Water", center, size);
        return go.AddComponent<Water>();
    }
};

} // namespace ORVANTE::Kestmoor::testing
