/*
 * Exposes the mesh-building settings to scene files by field name, refuses values outside the
 * ranges a build can use, and on waking asks the world's NavScene for a mesh.
 */
#include "engine/navigation/NavMeshSettings.h"

#include "engine/data/Registry.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/navigation/detail/NavScene.h"

namespace engine {

void detail::RegisterNavMeshSettings() {
    Register<NavMeshSettings>("NavMeshSettings")
        .Field("agentRadius", &NavMeshSettings::agentRadius)
        .Field("agentHeight", &NavMeshSettings::agentHeight)
        .Field("agentClimb", &NavMeshSettings::agentClimb)
        .Field("maxSlope", &NavMeshSettings::maxSlope)
        .Field("cellSize", &NavMeshSettings::cellSize)
        .Field("cellHeight", &NavMeshSettings::cellHeight);
}

void NavMeshSettings::Awake() {
    // A scene that says how to build its mesh gets one whenever it is looked at, even before any agent asks.
    detail::NavScene::Of(gameObject().world()).Want();
}

bool NavMeshSettings::CheckAuthoring(const AuthoringScope&, std::string& problem) const {
    // Each range is tested as a negated "inside" so that NaN, which fails every comparison, is
    // refused too; both sizes later divide lengths into cells, so zero must not pass.
    if (!(cellSize >= 0.02f && cellSize <= 2.0f) || !(cellHeight >= 0.01f && cellHeight <= 2.0f)) {
        problem = "cellSize must lie in 0.02..2 and cellHeight in 0.01..2";
        return false;
    }
    // Zero radius or climb is allowed; height becomes whole cells, rounded up: 2 units at
    // cellHeight 0.1 give 20.
    if (!(agentRadius >= 0.0f) || !(agentHeight > 0.0f) || !(agentClimb >= 0.0f)) {
        problem = "agentRadius and agentClimb must not be negative and agentHeight must be positive";
        return false;
    }
    if (!(maxSlope > 0.0f && maxSlope < 90.0f)) {
        problem = "maxSlope must lie between 0 and 90 degrees";
        return false;
    }
    return true;
}

} // namespace engine
