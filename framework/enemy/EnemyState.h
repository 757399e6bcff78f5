#pragma once
// The base of an enemy's states: behaviours on the enemy's own object, stepped once per frame before the
// capsule moves. No enemy state changes state by itself; scene data wires the changes to the enemy's events.
#include "framework/core/EntityState.h"

namespace ORVANTE::Kestmoor {

class Enemy;

class EnemyState : public EntityState<Enemy> {};

} // namespace ORVANTE::Kestmoor
