// The character framework's level pieces that move (platforms on routes, floating and turning pieces) carry
// their colliders about, so the navigation mesh, built once per scene, leaves them and all below them out.
#include "engine/navigation/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "framework/level/Floater.h"
#include "framework/level/MovingPlatform.h"
#include "framework/level/Rotator.h"
#include "game/GameTypes.h"

namespace {

bool MovesItsColliders(const engine::GameObject& go) {
    return go.GetComponent<ORVANTE::Kestmoor::MovingPlatform>() ||
           go.GetComponent<ORVANTE::Kestmoor::Floater>() || go.GetComponent<ORVANTE::Kestmoor::Rotator>();
}

} // namespace

void detail::RegisterMovingPiecesOffTheNavMesh() {
    engine::NavMesh::AddExclusion(&MovesItsColliders);
}
