#pragma once
// The named places of one placed trap, for its plan: the objects of the trap's template prefab by their names
// (the markers the template carries for the plan, or a piece that stands at the place), carried through the
// transform the level builder placed the trap with. The template's own objects are read, never the copy in
// the level, so a place is where the template puts it. The autoplayer asks for each place of a plan once, as
// it lays the plan out on the track.
#include <string>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

class TrapPlaces {
public:
    // 'templatePath' names the prefab in messages; 'templateRoot' is its root object; 'placed' the placed
    // trap's root transform, local to world (its position, its turn and any mirroring scale).
    TrapPlaces(std::string templatePath, const engine::GameObject& templateRoot,
               const engine::Matrix4x4& placed);

    // Where the template's one object called 'name' stands once placed, in world coordinates. False, with
    // the problem, when the template has no object of that name or more than one.
    bool Find(const std::string& name, engine::Vector3& world, std::string& problem) const;

    // The placed trap's x axis along the world's x: 1 as authored, -1 turned round or mirrored.
    float across() const;

private:
    std::string m_path;
    const engine::GameObject& m_root;
    engine::Matrix4x4 m_placed;
};
