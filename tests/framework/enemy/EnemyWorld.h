#pragma once
// The player's small world with enemies put together the way a scene authors them: a controller, a state
// machine with the three states in a chosen order, one tuning set the test may change, a Health and, when
// asked, a route of points made in code.
#include <memory>
#include <vector>

#include "framework/enemy/Enemy.h"
#include "framework/enemy/EnemyStateManager.h"
#include "framework/enemy/EnemyStats.h"
#include "framework/enemy/EnemyStatsManager.h"
#include "framework/enemy/WaypointManager.h"
#include "framework/enemy/states/FollowEnemyState.h"
#include "framework/enemy/states/IdleEnemyState.h"
#include "framework/enemy/states/WaypointEnemyState.h"
#include "tests/framework/player/PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {

class EnemyWorld : public PlayerWorld {
protected:
    std::unique_ptr<EnemyStats> enemyTuning = std::make_unique<EnemyStats>();

    enum class First { Idle, Waypoint, Follow };

    // An enemy whose first state is 'first' (the other two follow in the order idle, waypoint, follow);
    // with 'route' points it carries a WaypointManager over them.
    Enemy& MakeEnemy(Vector3 position, First first = First::Idle, std::vector<Vector3> route = {},
                     int hitPoints = 3) {
        engine::GameObject& go = host.world().CreateGameObject("Enemy");
        go.transform().setPosition(position);
        go.AddComponent<engine::CharacterController>();
        EnemyStateManager& machine = go.AddComponent<EnemyStateManager>();
        EnemyState* idle = &go.AddComponent<IdleEnemyState>();
        EnemyState* patrol = &go.AddComponent<WaypointEnemyState>();
        EnemyState* follow = &go.AddComponent<FollowEnemyState>();
        EnemyState* order[3] = {idle, patrol, follow};
        if (first == First::Waypoint) std::swap(order[0], order[1]);
        if (first == First::Follow) std::swap(order[0], order[2]);
        for (EnemyState* s : order)
            machine.m_states.push_back(engine::Ref<EnemyState>(s));
        go.AddComponent<EnemyStatsManager>().stats.push_back(engine::Ref<EnemyStats>(enemyTuning.get()));
        Health& h = go.AddComponent<Health>();
        h.initial = h.max = hitPoints;
        h.Reset(); // it woke with the defaults
        if (!route.empty()) {
            WaypointManager& w = go.AddComponent<WaypointManager>();
            for (Vector3 p : route)
                w.waypoints.push_back(&Point(p));
        }
        return go.AddComponent<Enemy>();
    }

    engine::Transform& Point(Vector3 p) {
        engine::GameObject& go = host.world().CreateGameObject("Point");
        go.transform().setPosition(p);
        return go.transform();
    }

    // Counts an event's calls into a named list, in order.
    std::vector<std::string> events;
    void Listen(engine::GameEvent& e, const char* name) {
        e.AddListener([this, name] { events.push_back(name); });
    }
};

} // namespace ORVANTE::Kestmoor::testing
