#pragma once
// Bullet's heap, routed through size-class free lists so that the steady-state step, which keeps creating and
// freeing broadphase tree nodes as bodies start and stop moving, reuses memory instead of calling malloc.
namespace engine::detail {

// Installs the allocator for every Bullet allocation; called before the first Bullet object is made.
void InstallBulletMemory();

} // namespace engine::detail
