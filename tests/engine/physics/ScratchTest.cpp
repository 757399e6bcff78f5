/*
 * Walks a character back and forth over a floor, a ramp and a plateau and prints each step in
 * which its feet move down while it goes forward or up while it goes back. The body itself asserts
 * nothing.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/engine/physics/PhysicsWorld.h"
namespace engine { namespace {
class Scratch : public test::PhysicsFixture {};
TEST_F(Scratch, Seam) {
    Floor();
    Ramp(30, 2, 4);
    // Top at y = 2, near face at z = 5.464: where a 30 degree slope of length 4 from z = 2 ends.
    Box("Plateau", {0, 1.5f, 10.464f}, {20, 1, 10});
    CharacterController& cc = Character({0, 0, 0});
    float prev = Feet(cc);
    const float legs[] = {+1, -1, +1, -1, +1};
    for (float dir : legs) for (int i = 0; i < 150; ++i) {
        Walk(cc, {0, -4, 3 * dir}, 1.0f/60, 1);
        float f = Feet(cc);
        if ((dir > 0 && f - prev < -1e-5f) || (dir < 0 && f - prev > 1e-5f)) std::printf("dir %g i %d z=%.4f feet=%.5f change=%.6f flags=%d\n", dir, i, cc.worldCenter().z, f, f - prev, int(cc.collisionFlags()));
        prev = f;
    }
}
}}
