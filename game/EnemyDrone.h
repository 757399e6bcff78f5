#pragma once
// A police drone: a trigger volume carried along a path (the Drone object's path follower). An entry of the
// player's body (a collider tagged "body") while the level is running starts a catch of the player the
// scene's PlayerManger sits on (PoliceCatch), whose last step stops the drone on its path; once the level has
// ended (won, or caught already) an entry does nothing.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class UIGame;

class EnemyDrone : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Drone; // the object its path follower moves

    void OnTriggerEnter(engine::Collider& other) override;
    // Drone is set and has a SplineFollower; a whole scene holds the screens and the player's size.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

private:
    engine::Ref<engine::GameObject> player; // set at a catch
    engine::Ref<UIGame> m_screens;          // asked whether the level still runs
};
