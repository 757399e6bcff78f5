#pragma once
// A police robot: it patrols under its path follower until its vision cone (a detector among its children)
// makes it angry; then each frame it chases the player over the navigation mesh at runspeed, stopping
// jumpAttackDistance short, and in the first frame the player is nearer than the agent's stopping distance
// plus 0.1 it catches them: it halts, switches its cone off, faces the player, shows "State" 3 and runs the
// catch (PoliceCatch). It chases only once per scene. Once the level has ended without it (won, or caught
// by a drone) it catches nobody: it keeps after the player, standing off by its stopping distance. A robot
// with no player (none tagged "Player" at the start, none authored) undoes every alarm each frame.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class UIGame;

class EnemyRobot : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent; // moves the robot during the chase
    engine::Ref<engine::Animator> anim;      // its integer "State": 2 chasing, 3 at the catch
    float jumpAttackDistance = 0.0f;         // the agent's stopping distance in the chase (units)
    float runspeed = 0.0f;                   // the agent's speed in the chase (units per second)
    engine::Ref<engine::Transform> player;   // replaced at the start by the object tagged "Player", if any
    bool angry = false;                      // set by the detector: chase

    void Start() override;
    void Update() override;
    // agent and anim are set, a detector sits on the robot or below it, and a whole scene holds the screens
    // and the player's size.
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

    // Added to the agent's stopping distance: the catch distance.
    static constexpr float k_catchMargin = 0.1f;
    static constexpr int k_chaseState = 2;
    static constexpr int k_caughtState = 3;

    bool hasCaught() const { return OneTime; }

private:
    bool OneTime = false;          // the catch happened; the chase never runs again
    engine::Ref<UIGame> m_screens; // asked whether the level still runs
};
