// The player's sounds and dust: jump, hurt and land clips (two quick jumps overlap), walking dust only above
// the threshold on dry ground, landing dust only out of water, and the hurt burst.
#include <gtest/gtest.h>

#include <string>

#include "PresentationWorld.h"
#include "engine/audio/Audio.h"
#include "engine/data/Assets.h"
#include "engine/particles/ParticleSystem.h"
#include "framework/presentation/PlayerAudio.h"
#include "framework/presentation/PlayerParticles.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Drives a player through jumps, damage, walking and falls, and checks what PlayerAudio and
// PlayerParticles make of them. Sounds are read from the engine's global play history, which is
// cleared once the player has been set up, so that counts and indices start from zero. Dust is
// read from three particle systems that Particles builds and hands to the component, by asking
// whether each is emitting. The table and loop tests destroy their player at the end of each pass
// and run a frame before the next.
class PlayerSoundsAndDustTest : public PresentationWorld {
protected:
    engine::ParticleSystem& Dust(Player& p, const char* name) {
        engine::GameObject& go = host.world().CreateGameObject(name);
        go.transform().SetParent(&p.transform(), false);
        auto& dust = go.AddComponent<engine::ParticleSystem>();
        dust.looping = false;
        dust.duration = 0.5f;
        // Stopped and emptied, so that a system found emitting later was started during the test.
        dust.Stop(); // it woke playing
        dust.Clear();
        return dust;
    }
    PlayerParticles& Particles(Player& p) {
        PlayerParticles& particles = p.gameObject().AddComponent<PlayerParticles>();
        // Each effect gets a system of its own, so walking, landing and hurt dust can be told
        // apart.
        particles.walkDust = &Dust(p, "Walk Dust");
        particles.landDust = &Dust(p, "Land Dust");
        particles.hurtDust = &Dust(p, "Hurt Dust");
        return particles;
    }
};

TEST_F(PlayerSoundsAndDustTest, JumpAndHurtPlayTheirClipsAndQuickJumpsOverlap) {
    std::string error;
    engine::Ref<engine::AudioClip> jump = engine::Assets::Load<engine::AudioClip>("sounds/jump.wav", &error);
    engine::Ref<engine::AudioClip> hurt = engine::Assets::Load<engine::AudioClip>("sounds/hurt.wav", &error);
    ASSERT_TRUE(jump && hurt) << error;
    Floor();
    Player& p = MakePlayer(Vector3{0, k_standingY, 0});
    PlayerAudio& audio = p.gameObject().AddComponent<PlayerAudio>();
    audio.jump = jump;
    audio.hurt = hurt;
    RunUntil(1.1f); // past the health's cool-down after start
    engine::Audio::ClearHistory();
    // Jump is called directly, without the stick or a button. With one frame between the two calls
    // the first clip is still sounding, which the channel check below relies on.
    p.Jump(15);
    Frame();
    p.Jump(15);
    const auto& played = engine::Audio::history();
    // Stops the test on a wrong count, before the entries are indexed.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, jump);
    EXPECT_EQ(played[1].clip, jump);
    // The second starts on a channel of its own while the first still sounds.
    EXPECT_NE(played[0].channel, played[1].channel);
    EXPECT_TRUE(engine::Audio::ChannelPlaying(played[0].channel));
    // The clips go through the AudioSource on the player's own object, which this test does not
    // add itself.
    EXPECT_EQ(played[0].source.get(), p.GetComponent<engine::AudioSource>());
    p.ApplyDamage(1);
    // No frame runs after ApplyDamage, so the hurt clip has to be played within that call.
    ASSERT_EQ(engine::Audio::history().size(), 3u);
    EXPECT_EQ(engine::Audio::history()[2].clip, hurt);
}

TEST_F(PlayerSoundsAndDustTest, WalkingDustOnlyAboveTheThresholdOnDryGround) {
    struct Case {
        const char* name;
        float speed;
        bool airborne, wet;
        bool dust;
    };
    // The threshold itself gives no dust: 3.5 stays clear and 3.6 raises it. The wet and airborne
    // rows move at 6, well above it, so speed cannot be what holds their dust back.
    const Case cases[] = {
        {.name = "exactly 3.5 on the ground: none",
         .speed = 3.5f,
         .airborne = false,
         .wet = false,
         .dust = false},
        {.name = "above 3.5 on the ground: dust",
         .speed = 3.6f,
         .airborne = false,
         .wet = false,
         .dust = true},
        {.name = "running through shallow water: none",
         .speed = 6,
         .airborne = false,
         .wet = true,
         .dust = false},
        {.name = "in the air: none", .speed = 6, .airborne = true, .wet = false, .dust = false},
    };
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedPlayer& p = Presented({0, c.airborne ? 5 : k_standingY, 0}, c.airborne);
        PlayerParticles& particles = Particles(p);
        Frame();
        ASSERT_EQ(p.isGrounded(), !c.airborne);
        Freeze(p);
        p.SetWet(c.wet);
        p.velocity = {0, 0, c.speed};
        Frame();
        EXPECT_EQ(particles.walkDust->isEmitting(), c.dust);
        // Slowing down stops it; speeding up again starts it again.
        p.velocity = {0, 0, 1};
        // A speed of 1 is below the threshold in every row, so the dust must be off whatever the
        // row expects.
        Frame();
        EXPECT_FALSE(particles.walkDust->isEmitting());
        p.velocity = {0, 0, c.speed};
        Frame();
        // For the 3.6 row this is on, off, on again: a system that has been stopped must start
        // once more.
        EXPECT_EQ(particles.walkDust->isEmitting(), c.dust);
        engine::Destroy(p.gameObject());
        Frame();
    }
}

// A landing plays the land clip once; a PlayerAudio that leaves it unset lands silently, as before it had
// one.
TEST_F(PlayerSoundsAndDustTest, ALandingPlaysTheLandClipWhenOneIsAuthored) {
    std::string error;
    engine::Ref<engine::AudioClip> land = engine::Assets::Load<engine::AudioClip>("sounds/land.wav", &error);
    ASSERT_TRUE(land) << error;
    for (bool authored : {true, false}) {
        SCOPED_TRACE(authored ? "land clip authored" : "no land clip");
        // Floor and player are both made anew for each pass, so the two falls differ only in the
        // land clip.
        engine::GameObject& floor = Floor();
        Player& p = MakePlayer(Vector3{0, 3, 0});
        PlayerAudio& audio = p.gameObject().AddComponent<PlayerAudio>();
        if (authored) audio.land = land;
        Frame();
        engine::Audio::ClearHistory();
        int frames = 0;
        // The cap of 120 frames turns a fall that never lands into a failed check below and not an
        // endless loop.
        while (!p.isGrounded() && frames < 120) {
            Frame();
            ++frames;
        }
        ASSERT_TRUE(p.isGrounded());
        for (int i = 0; i < 30; ++i) // standing: no more landings
            Frame();
        const auto& played = engine::Audio::history();
        // Counts every sound since the clear, not just land clips, so the pass without a clip must
        // be wholly silent.
        ASSERT_EQ(played.size(), authored ? 1u : 0u);
        if (authored) {
            EXPECT_EQ(played[0].clip, land);
            EXPECT_EQ(played[0].source.get(), p.GetComponent<engine::AudioSource>());
        }
        engine::Destroy(p.gameObject());
        engine::Destroy(floor);
        Frame();
    }
}

TEST_F(PlayerSoundsAndDustTest, LandingRaisesDustOutOfWaterOnlyAndHurtBursts) {
    for (bool wet : {false, true}) {
        SCOPED_TRACE(wet ? "landing in water" : "landing on dry ground");
        engine::GameObject& floor = Floor();
        PresentedPlayer& p = Presented({0, 3, 0}, true);
        PlayerParticles& particles = Particles(p);
        // Set before the fall, so the flag already holds at touchdown.
        p.SetWet(wet);
        int frames = 0;
        while (!p.isGrounded() && frames < 120) {
            Frame();
            ++frames;
        }
        ASSERT_TRUE(p.isGrounded());
        // The loop ends on the frame that first reports ground, so the dust is read right at the
        // landing.
        EXPECT_EQ(particles.landDust->isEmitting(), !wet);
        EXPECT_FALSE(particles.hurtDust->isEmitting());
        // RunUntil takes a point in time, not a length. The second pass starts later on the same
        // clock, so the wait is counted from now.
        RunUntil(engine::Time::time() + 1.1f);
        p.ApplyDamage(1);
        // Expected in both passes: unlike the landing dust, the hurt burst does not depend on
        // water. It must start within ApplyDamage, as no frame runs in between.
        EXPECT_TRUE(particles.hurtDust->isEmitting());
        engine::Destroy(p.gameObject());
        engine::Destroy(floor);
        Frame();
    }
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
