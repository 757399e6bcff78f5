#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/particles/ParticlesTypes.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

// Shapes are authored by name ("point", "sphere", "cone") so a scene reads plainly and a typo is refused.
template <> struct FieldCodec<ParticleShape> {
    static bool Read(const Json& j, ParticleShape& out, ReadContext& ctx) {
        if (j == "point")
            out = ParticleShape::Point;
        else if (j == "sphere")
            out = ParticleShape::Sphere;
        else if (j == "cone")
            out = ParticleShape::Cone;
        else
            return ctx.Fail("expected \"point\", \"sphere\" or \"cone\", got " + j.dump());
        return true;
    }
    static void Remap(ParticleShape&, const RefRemap&) {}
};

namespace {

constexpr float k_gravity = 9.81f;    // units per second squared, as the physics world's
constexpr int k_maxPoolSize = 100000; // a guard against an authoring slip of an extra zero or three
constexpr float k_maxStep = 0.25f;    // a longer frame (a stall) is simulated as this much
constexpr double k_timeSlack = 1e-6;  // seconds: a burst authored at 0.5 fires in the frame ending at 0.5
constexpr double k_countSlack = 1e-4; // particles: float frame times are a little short of 0.02

struct ParticleRegistry : World::Extension {
    explicit ParticleRegistry(World&) { systems.reserve(64); }
    std::vector<ParticleSystem*> systems;
};

} // namespace

void detail::RegisterParticleSystem() {
    RegisterStruct<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);
    Register<ParticleSystem>("ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("additive", &ParticleSystem::additive)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Emit", &ParticleSystem::Emit);
}

const std::vector<ParticleSystem*>& ParticleSystem::active(World& world) {
    return world.extension<ParticleRegistry>().systems;
}

void ParticleSystem::Awake() {
    EnsurePool();
    // Two copies of one prefab should not puff in lockstep.
    m_random ^= std::uint32_t(handle().index) * 0x85ebca6bu + 0x27d4eb2fu;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    auto& list = gameObject().world().extension<ParticleRegistry>().systems;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void ParticleSystem::OnDisable() {
    auto& list = gameObject().world().extension<ParticleRegistry>().systems;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::EnsurePool() {
    int capacity = std::clamp(maxParticles, 0, k_maxPoolSize);
    if (int(m_particles.size()) != capacity) {
        m_particles.resize(std::size_t(capacity));
        m_count = std::min(m_count, capacity);
    }
}

void ParticleSystem::Play() {
    if (m_emitting) return;
    EnsurePool();
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_rateCarry = 0.0f;
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0.0f) Spawn(b.count);
}

void ParticleSystem::Stop() {
    m_emitting = false;
}

void ParticleSystem::Clear() {
    m_count = 0;
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    Spawn(count);
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and private to this system.
    std::uint32_t x = m_random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_random = x;
    return float(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Spawn(int count) {
    if (count <= 0) return;
    const Transform& t = transform();
    Vector3 origin = t.position();
    Quaternion rotation = t.rotation();
    for (int n = 0; n < count && m_count < int(m_particles.size()); ++n) {
        // A uniformly random direction: z uniform in [-1, 1] and an angle round the axis.
        float z = NextRandom() * 2.0f - 1.0f;
        float a = NextRandom() * 2.0f * Mathf::PI;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vector3 random{r * std::cos(a), r * std::sin(a), z};
        Vector3 localPos, localDir;
        switch (shape) {
        case ParticleShape::Point:
            localDir = random;
            break;
        case ParticleShape::Sphere: {
            float d = shapeRadius * std::cbrt(NextRandom()); // uniform through the volume
            localPos = random * d;
            localDir = random;
            break;
        }
        case ParticleShape::Cone: {
            float disc = shapeRadius * std::sqrt(NextRandom());
            float around = NextRandom() * 2.0f * Mathf::PI;
            localPos = {disc * std::cos(around), disc * std::sin(around), 0.0f};
            // Directions spread evenly over the cap within shapeAngle of +z.
            float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
            float cz = 1.0f - NextRandom() * (1.0f - cosMax);
            float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
            float spin = NextRandom() * 2.0f * Mathf::PI;
            localDir = {sz * std::cos(spin), sz * std::sin(spin), cz};
            break;
        }
        }
        Particle& p = m_particles[std::size_t(m_count++)];
        p.position = origin + rotation * localPos;
        p.velocity = rotation * localDir * startSpeed;
        p.age = 0.0f;
        p.lifetime = std::max(startLifetime, 1e-4f);
        p.size = startSize;
        p.color = startColor;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    dt = std::min(dt, k_maxStep);
    EnsurePool();

    // Age and move what is alive; the dead are swapped out so the live ones stay packed at the front.
    Vector3 fall{0.0f, -k_gravity * gravityModifier * dt, 0.0f};
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[std::size_t(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = m_particles[std::size_t(--m_count)];
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        float life = p.age / p.lifetime;
        p.size = startSize * (1.0f + (endSizeMultiplier - 1.0f) * life);
        p.color = Color::Lerp(startColor, endColor, life);
        ++i;
    }

    if (!m_emitting) return;
    double cycle = std::max(double(duration), 1e-3);
    double from = m_cycleTime;
    double to = from + dt;
    double rate = std::max(double(emissionRate), 0.0);
    // Bursts whose time falls in (from, to]; a frame may cross the end of a cycle, and a looping system then
    // starts the next cycle (with its time-0 bursts) inside the same frame.
    while (true) {
        double end = std::min(to, cycle);
        for (const ParticleBurst& b : bursts)
            if (b.time > from + k_timeSlack && b.time <= end + k_timeSlack) Spawn(b.count);
        m_rateCarry += rate * (end - from);
        // The slack keeps 7 a second for a second at 50 frames a second at 7, not 6.99999.
        int n = int(m_rateCarry + k_countSlack);
        m_rateCarry -= double(n);
        Spawn(n);
        if (to < cycle - k_timeSlack) {
            m_cycleTime = to;
            break;
        }
        if (!looping) {
            m_emitting = false;
            m_cycleTime = cycle;
            break;
        }
        to = std::max(to - cycle, 0.0);
        from = 0.0;
        for (const ParticleBurst& b : bursts)
            if (b.time <= 0.0f) Spawn(b.count);
    }
}

} // namespace engine
