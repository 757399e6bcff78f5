#pragma once
// A see-through overlay of the current scene's navigation mesh, lifted a little off the ground, for level
// designers checking where the police can go. The window toggles it with a key (F4); it is an ordinary scene
// object while shown, so the scene's next load takes it away.
namespace engine {

class World;

class NavMeshDebugView {
public:
    // Shows the mesh (building it first if the scene has not yet) or hides it again.
    static void Toggle(World& world);
    static bool isVisible(const World& world);
    // Units above the mesh the overlay floats, so it does not flicker into the floor it covers.
    static constexpr float k_lift = 0.04f;
};

} // namespace engine
