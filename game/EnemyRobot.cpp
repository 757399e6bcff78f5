/*
 * Runs the robot's chase from one flag, angry, which Update reads each frame. While it is set and
 * a player exists, the agent is sent after the player and the distance is measured; a successful
 * catch sets OneTime, which closes that branch for good. The agent and animator are tested before
 * each use, so the chase logic runs without them.
 */
#include "game/EnemyRobot.h"

#include "engine/data/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/PoliceCatch.h"
#include "game/detector.h"

void detail::RegisterEnemyRobot() {
    engine::Register<EnemyRobot>("EnemyRobot")
        .Field("agent", &EnemyRobot::agent)
        .Field("anim", &EnemyRobot::anim)
        .Field("jumpAttackDistance", &EnemyRobot::jumpAttackDistance)
        .Field("runspeed", &EnemyRobot::runspeed)
        .Field("player", &EnemyRobot::player)
        .Field("angry", &EnemyRobot::angry);
}

void EnemyRobot::Start() {
    // An authored player stays in place when no object has the tag.
    if (engine::GameObject* p = gameObject().world().FindWithTag("Player"))
        player = engine::Ref(&p->transform());
    // angry is also an authored field; clearing it makes the robot start calm.
    angry = false;
}

void EnemyRobot::Update() {
    engine::NavMeshAgent* a = agent.get();
    engine::Animator* animator = anim.get();
    engine::Transform* target = player.get();
    if (angry && target && !OneTime) {
        if (a) a->SetDestination(target->position());
        // Speed and stopping distance are set only on the change into the chase state, not every
        // frame.
        if (animator && animator->GetInteger("State") != k_chaseState) {
            animator->SetInteger("State", k_chaseState);
            if (a) {
                a->speed = runspeed;
                a->stoppingDistance = jumpAttackDistance;
            }
        }
        float d = engine::Vector3::Distance(transform().position(), target->position());
        float stopping = a ? a->stoppingDistance : jumpAttackDistance;
        // With a stopping distance of 1.5 the catch needs d below 1.6, so an agent halted right at
        // 1.5 still qualifies. BeginCatch comes last, so it is asked only once the player is in
        // reach.
        if (d < stopping + k_catchMargin && !OneTime && BeginCatch(m_screens)) {
            if (a) a->isStopped = true;
            OneTime = true;
            if (detector* cone = GetComponentInChildren<detector>()) cone->gameObject().SetActive(false);
            transform().LookAt(target->position());
            if (animator) animator->SetInteger("State", k_caughtState);
            // No follower is passed; the agent was already halted above.
            StartRoutine(PoliceCatch(engine::Ref(&target->gameObject()), nullptr));
        }
    } else if (!target) {
        angry = false;
        if (animator) animator->SetInteger("State", k_caughtState);
    }
}

bool EnemyRobot::CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const {
    if (!agent) {
        problem = "agent is not set: the robot chases on its NavMeshAgent";
        return false;
    }
    if (!anim) {
        problem = "anim is not set: the robot shows its chase and catch on an Animator's \"State\"";
        return false;
    }
    if (!GetComponentInChildren<detector>(true)) {
        problem =
            "the robot has no detector below it: nothing would alarm it, and its catch switches one off";
        return false;
    }
    return PoliceSceneHasScreensAndPlayer(scope, problem);
}
