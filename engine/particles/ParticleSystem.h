#pragma once
// A particle effect (landing dust, splashes, sparks): a component that emits particles by rate and in bursts
// from a point, a sphere or a cone, and moves them on the CPU under gravity until their lifetime runs out.
// Game code calls Play/Stop and reads isPlaying; the renderer walks ParticleSystem::active(world) and draws
// each live particle as a camera-facing quad of its size and colour.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class World;

struct Particle {
    Vector3 position;      // world space
    Vector3 velocity;      // world units per second
    float age = 0.0f;      // seconds since it was emitted
    float lifetime = 1.0f; // seconds it lives in all
    float size = 1.0f;     // edge length of its quad, world units
    Color color;           // this frame's colour, from startColor toward endColor over its life
};

// Where new particles start and which way they fly (in the emitter's local frame, +z is "forward").
enum class ParticleShape {
    Point,  // from the emitter's position, in random directions
    Sphere, // from inside a sphere of shapeRadius, flying outward
    Cone,   // from a disc of shapeRadius, within shapeAngle of the emitter's forward axis
};

// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

class ParticleSystem : public Behaviour {
public:
    // ---- authored ----
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;      // seconds of one emission cycle; bursts repeat every cycle when looping
    int maxParticles = 100;     // the pool's size; emission beyond it is dropped
    float emissionRate = 10.0f; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float startLifetime = 1.0f;     // seconds
    float startSpeed = 5.0f;        // units per second along the shape's direction
    float startSize = 1.0f;         // world units
    float endSizeMultiplier = 1.0f; // size at the end of life, as a multiple of startSize
    float gravityModifier = 0.0f;   // multiple of the world's gravity (9.81 units/s^2 down)
    Color startColor = Color::white();
    Color endColor = {1.0f, 1.0f, 1.0f, 0.0f}; // a particle fades out by default
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.0f; // units
    float shapeAngle = 25.0f; // degrees from the forward axis (cone)
    bool additive = false;    // blend by adding light (sparks) instead of alpha (dust, smoke)

    ParticleSystem() = default;

    // Starts emitting from the beginning of a cycle (bursts at time 0 fire now). Already playing and
    // emitting: nothing changes.
    void Play();
    // Stops emitting; the particles in flight live out their lifetime, and isPlaying stays true until the
    // last of them is gone.
    void Stop();
    // Removes every live particle at once.
    void Clear();
    // Emits count particles now, playing or not (within maxParticles).
    void Emit(int count);

    // Emitting, or particles still alive.
    bool isPlaying() const { return m_emitting || m_count > 0; }
    bool isEmitting() const { return m_emitting; }
    int particleCount() const { return m_count; }
    const Particle& particle(int i) const { return m_particles[std::size_t(i)]; }

    // Advances the simulation by dt seconds (LateUpdate calls it with the frame's scaled time).
    void Simulate(float dt);

    // The enabled systems of a world, in the order they were enabled; kept up to date by OnEnable and
    // OnDisable, so reading it allocates nothing.
    static const std::vector<ParticleSystem*>& active(World& world);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void EnsurePool();
    void Spawn(int count);
    float NextRandom(); // uniform in [0, 1)

    std::vector<Particle> m_particles; // live ones first: [0, m_count)
    int m_count = 0;
    bool m_emitting = false;
    // Doubles: summing a frame's worth of time and particles for minutes must not drift off the cycle.
    double m_cycleTime = 0.0;             // seconds into the current emission cycle
    double m_rateCarry = 0.0;             // fraction of a particle owed by the rate between frames
    std::uint32_t m_random = 0x9e3779b9u; // own generator: effects must not disturb the game's random draws
};

} // namespace engine
