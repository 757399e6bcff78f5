// A steady-state frame allocates nothing: hooks that move transforms and follow references, routines waiting
// on time and on frames, and an event with code listeners and a scene binding, run for a hundred frames with
// global operator new counting. Counting is off outside the measured frames, so the counter's replacement
// operator new leaves the rest of the test binary's allocations alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Turns and drifts its object each frame, falls in fixed steps, and reads back its world pose late.
class Spinner : public Behaviour {
public:
    static inline std::size_t updates = 0;
    float degreesPerSecond = 90.0f;
    Vector3 velocity;
    Vector3 lastSeen;

    void Update() override {
        ++updates;
        transform().Rotate(Vector3(0, degreesPerSecond * Time::deltaTime(), 0));
        transform().Translate(Vector3::forward() * Time::deltaTime());
    }
    void FixedUpdate() override {
        velocity += Vector3(0, -9.81f, 0) * Time::deltaTime();
        if (velocity.y < -5.0f) velocity.y = 0.0f;
    }
    void LateUpdate() override { lastSeen = transform().position() + transform().forward(); }
};

// Walks toward another object through a Ref, as a follow camera or a chasing enemy does.
class Follower : public Behaviour {
public:
    Ref<Transform> target;
    float travelled = 0.0f;

    void LateUpdate() override {
        if (!target) return;
        Vector3 before = transform().position();
        transform().setPosition(Vector3::MoveTowards(before, target->position(), 3.0f * Time::deltaTime()));
        travelled += Vector3::Distance(before, transform().position());
    }
};

// The target of a scene binding with authored arguments.
class Lamp : public Behaviour {
public:
    int flashes = 0;
    int lastPower = 0;
    void Flash(int power, const std::string& colour) {
        ++flashes;
        lastPower = power + int(colour.size());
    }
};

static const auto k_lampType = Register<Lamp>("FrameAllocationTest.Lamp").Method("Flash", &Lamp::Flash);

// Fires its event every frame; it has a binding as a scene file would give it and listeners from code.
class Pulser : public Behaviour {
public:
    GameEvent onPulse;
    void Update() override { onPulse.Invoke(); }
};

// One routine on scaled time and one on frames, each looping for ever.
class Blinker : public Behaviour {
public:
    int blinks = 0;
    int ticks = 0;

    void Start() override {
        StartRoutine(Blink());
        StartRoutine(Tick());
    }

private:
    Routine Blink() {
        for (;;) {
            co_await WaitForSeconds(0.05f);
            ++blinks;
        }
    }
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

constexpr int k_chains = 100; // each a parent with two nested children, so world poses recompute down a chain
constexpr int k_followers = 50;
constexpr int k_warmUpFrames = 10;
constexpr int k_countedFrames = 100;
constexpr float k_dt = 1.0f / 60;

class FrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Spinner::updates = 0;
        World& world = host.world();
        std::vector<Transform*> heads;
        for (int c = 0; c < k_chains; ++c) {
            Transform* parent = nullptr;
            for (int depth = 0; depth < 3; ++depth) {
                GameObject& go = world.CreateGameObject("Spinner");
                if (parent) go.transform().SetParent(parent, false);
                go.transform().setLocalPosition(Vector3(float(c), 1.0f, 0.5f));
                go.AddComponent<Spinner>().degreesPerSecond = 30.0f * float(depth + 1);
                parent = &go.transform();
                if (depth == 0) heads.push_back(parent);
            }
        }
        for (int f = 0; f < k_followers; ++f) {
            Follower& follower = world.CreateGameObject("Follower").AddComponent<Follower>();
            follower.target = heads[std::size_t(f) % heads.size()];
            followers.push_back(&follower);
        }
        lamp = &world.CreateGameObject("Lamp").AddComponent<Lamp>();
        pulser = &world.CreateGameObject("Pulser").AddComponent<Pulser>();
        const MethodInfo* flash = Registry::Find("FrameAllocationTest.Lamp")->FindMethod("Flash");
        ASSERT_TRUE(flash);
        pulser->onPulse.AddBinding(lamp->handle(), &flash->bound,
                                   {BindingValue(3), BindingValue(std::string("amber"))});
        // Captures too large for std::function's inline buffer: the listener lives on the heap.
        pulser->onPulse.AddListener([calls = &codeCalls, seen = &followers, weight = 2.0f] {
            if (!seen->empty()) *calls += int(weight);
        });
        pulser->onPulse.AddListener(*lamp, [this] { ++codeCalls; });
        for (int b = 0; b < 10; ++b)
            blinkers.push_back(&world.CreateGameObject("Blinker").AddComponent<Blinker>());
    }

    Host host;
    std::vector<Follower*> followers;
    std::vector<Blinker*> blinkers;
    Lamp* lamp = nullptr;
    Pulser* pulser = nullptr;
    int codeCalls = 0;
};

TEST_F(FrameAllocationTest, CounterSeesAllocationsMadeInsideTheEngine) {
    std::size_t made = 0;
    {
        test::AllocationCounter count;
        host.world().CreateGameObject("Counted");
        made = count.count();
    }
    EXPECT_GT(made, 0u) << "the replacement operator new is not the one the engine libraries call";
}

TEST_F(FrameAllocationTest, SteadyStateFramesAllocateNothing) {
    for (int i = 0; i < k_warmUpFrames; ++i)
        host.Frame(k_dt);
    const std::size_t updatesBefore = Spinner::updates;
    const int flashesBefore = lamp->flashes;
    const int codeBefore = codeCalls;
    const int ticksBefore = blinkers[0]->ticks;
    const int blinksBefore = blinkers[0]->blinks;
    const float travelledBefore = followers[0]->travelled;

    std::size_t allocations = 0;
    {
        test::AllocationCounter count;
        for (int i = 0; i < k_countedFrames; ++i)
            host.Frame(k_dt);
        allocations = count.count();
    }
    EXPECT_EQ(allocations, 0u) << double(allocations) / k_countedFrames << " allocations per frame";

    // The frames did the work they were meant to measure.
    EXPECT_EQ(Spinner::updates - updatesBefore, std::size_t(k_countedFrames) * k_chains * 3);
    EXPECT_EQ(lamp->flashes - flashesBefore, k_countedFrames);
    EXPECT_EQ(lamp->lastPower, 3 + 5);
    EXPECT_EQ(codeCalls - codeBefore, k_countedFrames * 3);
    EXPECT_EQ(blinkers[0]->ticks - ticksBefore, k_countedFrames);
    // A 0.05 s wait ends in the third or fourth 1/60 s frame after it began, as the clock rounds.
    EXPECT_GE(blinkers[0]->blinks - blinksBefore, k_countedFrames / 4);
    EXPECT_LE(blinkers[0]->blinks - blinksBefore, k_countedFrames / 3 + 1);
    EXPECT_GT(followers[0]->travelled, travelledBefore);
}

} // namespace
} // namespace engine
