#pragma once
// The player's test world with its presentation: a model child, and a player whose tests may wet it (the
// water flag) or freeze it, so that the velocity, the grounding and the state a test sets stay as they are
// while the presentation behaviours read them late in the frame.
#include <gtest/gtest.h>

#include "tests/framework/player/PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {

class PresentedPlayer : public Player {
public:
    void SetWet(bool wet) { m_onWater = wet; }
};

class PresentationWorld : public PlayerWorld {
protected:
    // A player with its model as first child; airborne ones have had their first ground probe high up.
    PresentedPlayer& Presented(Vector3 position, bool airborne = false) {
        PresentedPlayer& p = MakePlayer<PresentedPlayer>(airborne ? position + Vector3{0, 500, 0} : position);
        engine::GameObject& model = host.world().CreateGameObject("Model");
        model.transform().SetParent(&p.transform(), false);
        model.transform().setLocalPosition({0, -1, 0});
        if (airborne) {
            Frame();
            EXPECT_FALSE(p.isGrounded());
            p.transform().setPosition(position);
        }
        return p;
    }
    // The entity's frame no longer runs: velocity, grounding and state stay as the test sets them.
    static void Freeze(Player& p) { p.controller()->setEnabled(false); }
    static engine::Transform& Model(Player& p) { return *p.transform().GetChild(0); }
};

} // namespace ORVANTE::Kestmoor::testing
