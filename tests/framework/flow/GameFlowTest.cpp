// The level's flow: lives and coins with their bounds, the HUD's labels and number formats, the respawn
// sequence with its fade, checkpoints and collectables, each in a small world with a player made in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/flow/Checkpoint.h"
#include "framework/flow/Collectable.h"
#include "framework/flow/Fader.h"
#include "framework/flow/HUD.h"
#include "framework/flow/Respawner.h"
#include "framework/flow/Score.h"
#include "framework/flow/ScoreController.h"
#include "tests/framework/player/PlayerWorld.h"

namespace ORVANTE::Kestmoor::testing {
namespace {

// Builds a level's flow objects around one player and drives them by direct calls or by running
// frames, then reads the outcome off the score, the label texts, the overlay's alpha and the
// player's position. A death is followed in time from Player::Die through the wait, the fade to
// dark, the respawn with its score change, and the fade back. Level() has to run before the
// pointers are used, because it fills them; one test builds its own objects instead. TouchTest
// adds trigger objects on top and reaches their handlers by hand or by walking. The audio history
// outlives a single world, so the destructor empties it for the next test.
class GameFlowTest : public PlayerWorld {
protected:
    ~GameFlowTest() override { engine::Audio::ClearHistory(); }

    // Plain observers into the host's world: null until Level() sets them, and not deleted here.
    Score* score = nullptr;
    ScoreController* control = nullptr;
    HUD* hud = nullptr;
    Fader* fader = nullptr;
    Player* player = nullptr;
    engine::Text* livesLabel = nullptr;
    engine::Text* coinsLabel = nullptr;
    engine::Text* healthLabel = nullptr;

    // A level's flow objects around a player standing at 'start' on a floor.
    void Level(int initialLives = 3, Vector3 start = {0, k_standingY, 0}) {
        Floor();
        player = &MakePlayer(start);
        engine::GameObject& flow = host.world().CreateGameObject("Game");
        Score& s = flow.AddComponent<Score>();
        (void)s;
        score = flow.GetComponent<Score>();
        control = &flow.AddComponent<ScoreController>();
        engine::GameObject& screen = host.world().CreateGameObject("Fader");
        // Fully transparent to begin with, so the first alpha above 0 marks the start of a
        // fade-out.
        screen.AddComponent<engine::Image>().color = {0, 0, 0, 0};
        fader = &screen.AddComponent<Fader>();
        flow.AddComponent<Respawner>();
        engine::GameObject& labels = host.world().CreateGameObject("HUD");
        livesLabel = &host.world().CreateGameObject("Lives").AddComponent<engine::Text>();
        coinsLabel = &host.world().CreateGameObject("Coins").AddComponent<engine::Text>();
        healthLabel = &host.world().CreateGameObject("Health").AddComponent<engine::Text>();
        hud = &labels.AddComponent<HUD>();
        hud->lives = livesLabel;
        hud->coins = coinsLabel;
        hud->health = healthLabel;
        // Adding the Score has already woken it with its default of 3 lives, so another count
        // takes effect through a second Awake. Level(1) depends on this order.
        score->initialLives = initialLives;
        score->Awake(); // what the loader does: authored fields first, then the wake-up
        Frame();
    }
    // The value isn't clamped: a finished fade may leave it slightly below 0, so the tests compare
    // a fade's end with inequalities.
    float alpha() const { return fader->image()->color.a; }
};

TEST_F(GameFlowTest, NumberFormatsPadWithZerosAndWriteLongerAndNegativeNumbersInFull) {
    struct Case {
        int value;
        const char* format;
        const char* shows;
    };
    // The run of zeros gives the least number of digits, and the minus sign doesn't count as one:
    // -7 with "000" becomes "-007". Text before the zeros is kept, and an empty format writes the
    // plain number.
    const Case cases[] = {{.value = 3, .format = "00", .shows = "03"},
                          {.value = 7, .format = "000", .shows = "007"},
                          {.value = 2, .format = "0", .shows = "2"},
                          {.value = -1, .format = "0", .shows = "-1"},
                          {.value = 1234, .format = "00", .shows = "1234"},
                          {.value = -7, .format = "000", .shows = "-007"},
                          {.value = 0, .format = "000", .shows = "000"},
                          {.value = 3, .format = "x00", .shows = "x03"},
                          {.value = 5, .format = "", .shows = "5"},
                          {.value = 12, .format = "Lives: 0", .shows = "Lives: 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
        EXPECT_EQ(HUD::Format(c.value, c.format), c.shows);
    }
}

TEST_F(GameFlowTest, LivesAndCoinsStayWithinTheirBoundsAndOnlyChangesAreTold) {
    Level();
    EXPECT_EQ(livesLabel->text, "03");
    EXPECT_EQ(coinsLabel->text, "000");
    EXPECT_EQ(healthLabel->text, "3");
    int coinChanges = 0, lifeChanges = 0;
    score->OnCoinsUpdated.AddListener([&] { ++coinChanges; });
    score->OnLivesUpdated.AddListener([&] { ++lifeChanges; });
    struct Case {
        const char* name;
        // A plain function pointer can't carry captures, so the controller comes in as an
        // argument.
        void (*act)(ScoreController&);
        // Coins and lives are the totals after the step; the event counts belong to that step
        // alone.
        int coins, lives, coinEvents, lifeEvents;
        const char* coinsShown;
        const char* livesShown;
    };
    // The steps share one score and each starts where the last one ended, so their order matters.
    // 997 + 5 = 1002 is held at 999; the next 5 leave 999 as it was, hence no event. Then 3 - 10 =
    // -7 lives becomes 0.
    const Case cases[] = {
        {.name = "set 997 coins",
         .act = [](ScoreController& c) { c.SetCoins(997); },
         .coins = 997,
         .lives = 3,
         .coinEvents = 1,
         .lifeEvents = 0,
         .coinsShown = "997",
         .livesShown = "03"},
        {.name = "5 more stops at 999",
         .act = [](ScoreController& c) { c.AddCoins(5); },
         .coins = 999,
         .lives = 3,
         .coinEvents = 1,
         .lifeEvents = 0,
         .coinsShown = "999",
         .livesShown = "03"},
        {.name = "5 more again changes nothing",
         .act = [](ScoreController& c) { c.AddCoins(5); },
         .coins = 999,
         .lives = 3,
         .coinEvents = 0,
         .lifeEvents = 0,
         .coinsShown = "999",
         .livesShown = "03"},
        {.name = "minus 10 lives stops at 0",
         .act = [](ScoreController& c) { c.AddLives(-10); },
         .coins = 999,
         .lives = 0,
         .coinEvents = 0,
         .lifeEvents = 1,
         .coinsShown = "999",
         .livesShown = "00"},
        {.name = "200 lives cap at 99",
         .act = [](ScoreController& c) { c.SetLives(200); },
         .coins = 999,
         .lives = 99,
         .coinEvents = 0,
         .lifeEvents = 1,
         .coinsShown = "999",
         .livesShown = "99"},
        {.name = "negative coins give 0",
         .act = [](ScoreController& c) { c.SetCoins(-4); },
         .coins = 0,
         .lives = 99,
         .coinEvents = 1,
         .lifeEvents = 0,
         .coinsShown = "000",
         .livesShown = "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed before each step, or the counts would add up over the table.
        coinChanges = lifeChanges = 0;
        c.act(*control);
        EXPECT_EQ(score->coins(), c.coins);
        EXPECT_EQ(score->lives(), c.lives);
        EXPECT_EQ(coinChanges, c.coinEvents);
        EXPECT_EQ(lifeChanges, c.lifeEvents);
        // No frame runs between the call and this check, so the labels have to be rewritten during
        // the call itself.
        EXPECT_EQ(coinsLabel->text, c.coinsShown);
        EXPECT_EQ(livesLabel->text, c.livesShown);
    }
}

TEST_F(GameFlowTest, NoInitialLivesFiresNothingAndAControllerWithoutAScoreDoesNothing) {
    engine::GameObject& go = host.world().CreateGameObject("Game");
    ScoreController& lonely = go.AddComponent<ScoreController>();
    lonely.AddCoins(3); // no Score anywhere: nothing, and no crash
    EXPECT_EQ(lonely.m_instance(), nullptr);
    Score& s = go.AddComponent<Score>(); // woken with the defaults: 3 lives, one change
    EXPECT_EQ(s.lives(), 3);
    int changes = 0;
    s.OnLivesUpdated.AddListener([&] { ++changes; });
    s.initialLives = 0;
    // Going from 3 to 0 is itself a change and would be counted, so the counter is cleared again
    // before the Awake under test.
    s.setLives(0);
    changes = 0;
    s.Awake(); // initialLives 0: lives stay 0, nothing told
    EXPECT_EQ(changes, 0);
}

TEST_F(GameFlowTest, DamagePastZeroShowsMinusOneThenZero) {
    Level();
    RunUntil(1.1f);
    // Set before the listener is attached, so this change isn't recorded.
    player->health()->Set(1);
    std::vector<std::string> shown;
    // Copies the label at each change, which catches a value that is gone by the time Damage
    // returns: 1 - 2 = -1 is told first, then 0. It also needs the HUD to have handled the same
    // change before this listener runs.
    player->health()->OnChanged.AddListener([&] { shown.push_back(healthLabel->text); });
    player->health()->Damage(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"-1", "0"}));
}

TEST_F(GameFlowTest, ADeathWaitsFadesOutRespawnsWithALifeLessAndNoCoinsAndFadesIn) {
    Level(3, {4, k_standingY, 2});
    control->SetCoins(15);
    // Far from the start, so that a return to {4, 2} on the ground plane can't be mistaken for
    // never having moved.
    player->transform().setPosition({30, k_standingY, 30});
    float died = engine::Time::time();
    player->Die();
    // -1 means not seen yet; each one takes the time of the first frame that meets its condition.
    float fadeStart = -1, respawned = -1, fadeEnd = -1;
    while (engine::Time::time() < died + 4.0f) {
        Frame();
        float t = engine::Time::time() - died;
        if (fadeStart < 0 && alpha() > 0) fadeStart = t;
        // The drop from 3 lives to 2 marks the respawn, and the rest is checked in that same
        // frame: position, coins, labels and health must have changed together.
        if (respawned < 0 && score->lives() == 2) {
            respawned = t;
            // The start pose: no checkpoint was touched.
            EXPECT_NEAR(Vector3::Distance(player->transform().position(), {4, k_standingY, 2}), 0.0f, 0.05f);
            EXPECT_EQ(score->coins(), 0);
            EXPECT_EQ(coinsLabel->text, "000");
            EXPECT_EQ(livesLabel->text, "02");
            EXPECT_EQ(player->health()->current(), 3);
            // A one-second fade moves 1/60 a frame. After one step alpha is about 0.983, above the
            // limit of 0.975; after two it would be about 0.967 and fail.
            EXPECT_GT(alpha(), 1.0f - 1.5f / 60.0f); // dark: the fade-in has taken its first step
        }
        // Alpha is also 0 during the wait before the fade-out, so without the respawn condition
        // the end would be recorded on the first frame.
        if (respawned > 0 && fadeEnd < 0 && alpha() <= 0) fadeEnd = t;
    }
    // One second each for the wait, the fade-out and the fade-in; the tolerance is three frames at
    // 1/60.
    EXPECT_NEAR(fadeStart, 1.0f, 0.05f);
    EXPECT_NEAR(respawned, 2.0f, 0.05f);
    EXPECT_NEAR(fadeEnd, 3.0f, 0.05f);
    EXPECT_LT(alpha(), 0.0f + 1e-6f);
    EXPECT_GT(alpha(), -1.0f / 60.0f - 1e-6f); // overshoots by at most one frame's step
}

TEST_F(GameFlowTest, TwoDeathsHalfASecondApartGiveOneFadeAndTakeOneLife) {
    Level();
    player->Die();
    RunUntil(engine::Time::time() + 0.5f);
    float second = engine::Time::time();
    player->Die();
    float fadeStart = -1;
    int lifeChanges = 0;
    // Attached after both deaths but still in time, as a life is taken about two seconds after a
    // death and only half a second has passed.
    score->OnLivesUpdated.AddListener([&] { ++lifeChanges; });
    while (engine::Time::time() < second + 4.0f) {
        Frame();
        if (fadeStart < 0 && alpha() > 0) fadeStart = engine::Time::time() - second;
    }
    // Measured from the second death, so the fade begins about 1.5 seconds after the first: the
    // later death starts the wait anew.
    EXPECT_NEAR(fadeStart, 1.0f, 0.05f);
    EXPECT_EQ(lifeChanges, 1);
    EXPECT_EQ(score->lives(), 2);
}

TEST_F(GameFlowTest, AtNoLivesLeftThePlayerStillRespawnsAndTheCountStaysZero) {
    // With one life the first death brings the count to 0, and the second tries to go below it.
    Level(1);
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        player->transform().setPosition({20, 30, 0});
        player->Die();
        // Longer than the three-second sequence, so the second death begins after the first has
        // run its course.
        RunUntil(engine::Time::time() + 3.5f);
        EXPECT_EQ(score->lives(), 0);
        EXPECT_LT(Vector3::Distance(player->transform().position(), {0, k_standingY, 0}), 0.05f);
    }
}

TEST_F(GameFlowTest, AFadeAlreadyAtItsEndCompletesInsideTheCall) {
    Level();
    struct Case {
        const char* name;
        float alpha;
        bool out;
    };
    const Case cases[] = {{.name = "out at 1", .alpha = 1.0f, .out = true},
                          {.name = "out past 1", .alpha = 1.2f, .out = true},
                          {.name = "in at 0", .alpha = 0.0f, .out = false},
                          {.name = "in below 0", .alpha = -0.1f, .out = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fader->image()->color.a = c.alpha;
        bool done = false;
        c.out ? fader->FadeOut([&] { done = true; }) : fader->FadeIn([&] { done = true; });
        // No frame has run since the call, so the completion must have been called inside it.
        // Alpha stays exactly as set, even at 1.2 or -0.1.
        EXPECT_TRUE(done);
        EXPECT_EQ(alpha(), c.alpha);
    }
}

TEST_F(GameFlowTest, ANewFadeCancelsTheOneInProgressAndItsCompletion) {
    Level();
    bool done = false;
    fader->FadeOut([&] { done = true; });
    // About half of the one-second fade, so the fade-in starts from a partly dark screen.
    Frames(30);
    fader->FadeIn();
    // Enough for the fade-in to finish, and well past the moment when the cancelled fade-out would
    // have completed, so a surviving completion would show.
    Frames(90);
    EXPECT_FALSE(done);
    EXPECT_LE(alpha(), 0.0f);
}

// ---- checkpoints and collectables ----

class TouchTest : public GameFlowTest {
protected:
    // 441 silent samples at 44100 a second on one channel, which is 10 ms. Played() recognises the
    // clip by its address, so other sounds in the history don't count.
    std::unique_ptr<engine::AudioClip> sound =
        std::make_unique<engine::AudioClip>(std::vector<std::int16_t>(441, 0), 44100, 1);
    int Played() const {
        int n = 0;
        for (const engine::PlayedSound& s : engine::Audio::history())
            n += s.clip.get() == sound.get();
        return n;
    }
    // The respawn point is a separate marker, so it can lie away from the box that is touched.
    Checkpoint& MakeCheckpoint(Vector3 at, Vector3 respawnAt) {
        engine::GameObject& go = Box("Checkpoint", at, {1, 2, 1});
        engine::GameObject& marker = host.world().CreateGameObject("Marker");
        marker.transform().setPosition(respawnAt);
        Checkpoint& c = go.AddComponent<Checkpoint>();
        c.respawn = &marker.transform();
        c.clip = sound.get();
        return c;
    }
    Collectable& MakeCollectable(Vector3 at, int times) {
        engine::GameObject& go = Box("Coin", at, {1, 1, 1});
        // A separate object, so the coin's look can be hidden while the coin itself goes on
        // repeating its effect.
        engine::GameObject& look = host.world().CreateGameObject("Coin Look");
        Collectable& c = go.AddComponent<Collectable>();
        c.times = times;
        c.display = &look;
        c.clip = sound.get();
        return c;
    }
};

TEST_F(TouchTest, CheckpointsActivateOnceEachAndTheRespawnPointFollowsTheLatestNew) {
    Level();
    Checkpoint& first = MakeCheckpoint({10, 1, 0}, {10, k_standingY, 0});
    Checkpoint& second = MakeCheckpoint({20, 1, 0}, {20, k_standingY, 0});
    int activations = 0;
    first.OnActivate.AddListener([&] { ++activations; });
    second.OnActivate.AddListener([&] { ++activations; });
    Frame();
    EXPECT_TRUE(first.GetComponent<engine::BoxCollider>()->isTrigger());
    struct Step {
        const char* name;
        Checkpoint* touched;
        int activations;
        int sounds;
        float respawnX;
    };
    // The steps build on each other. The last one shows that an already activated checkpoint
    // doesn't take the respawn point back: it stays at x = 20.
    const Step steps[] = {
        {.name = "first", .touched = &first, .activations = 1, .sounds = 1, .respawnX = 10},
        {.name = "first again", .touched = &first, .activations = 1, .sounds = 1, .respawnX = 10},
        {.name = "second", .touched = &second, .activations = 2, .sounds = 2, .respawnX = 20},
        {.name = "back to the first", .touched = &first, .activations = 2, .sounds = 2, .respawnX = 20}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The handler is called directly, so the player needn't stand in the box.
        s.touched->OnTriggerEnter(*player->controller());
        EXPECT_TRUE(s.touched->activated());
        EXPECT_EQ(activations, s.activations);
        EXPECT_EQ(Played(), s.sounds);
        player->Respawn();
        EXPECT_EQ(player->transform().position().x, s.respawnX);
    }
}

TEST_F(TouchTest, ACollectableRepeatsItsEffectTimesTimesATenthOfASecondApart) {
    Level();
    struct Case {
        const char* name;
        int times;
    };
    // With 0 times the coin still hides and its collider goes off, but no effect or sound follows.
    for (const Case& c : {Case{.name = "three times", .times = 3}, Case{.name = "never", .times = 0}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the same clip, so the first one's three plays would otherwise be counted
        // in the second.
        engine::Audio::ClearHistory();
        Collectable& coin = MakeCollectable({5, 1, 0}, c.times);
        std::vector<float> when;
        coin.onCollect.AddListener([&](Player& who) {
            EXPECT_EQ(&who, player);
            when.push_back(engine::Time::time());
        });
        Frame();
        float touched = engine::Time::time();
        coin.OnTriggerEnter(*player->controller());
        EXPECT_FALSE(coin.display->activeSelf());
        EXPECT_FALSE(coin.GetComponent<engine::BoxCollider>()->enabled());
        // The last of three repeats comes at 0.2 seconds. The wait leaves room to notice extra
        // ones, and lets the repeats end before the list they write to goes out of scope.
        RunUntil(touched + 0.5f);
        // Stops here on a wrong count, because the loop below indexes the list up to c.times.
        ASSERT_EQ(int(when.size()), c.times);
        for (int i = 0; i < c.times; ++i)
            EXPECT_NEAR(when[std::size_t(i)] - touched, 0.1f * float(i), 0.02f);
        EXPECT_EQ(Played(), c.times); // restarted each time
    }
}

TEST_F(TouchTest, TheBodySensorOrAPlayerTagWithoutAPlayerTouchesNothing) {
    Level();
    Checkpoint& checkpoint = MakeCheckpoint({10, 1, 0}, {10, k_standingY, 0});
    Collectable& coin = MakeCollectable({5, 1, 0}, 1);
    engine::GameObject& body = Box("Body", {0, 30, 0}, {1, 1, 1});
    body.tag = "body";
    engine::GameObject& impostor = Box("Impostor", {0, 40, 0}, {1, 1, 1});
    impostor.tag = "Player";
    Frame();
    // One has a different tag, the other has the player's tag but no Player component; neither is
    // enough to activate or collect.
    for (engine::GameObject* other : {&body, &impostor}) {
        SCOPED_TRACE(other->name);
        engine::Collider& c = *other->GetComponent<engine::BoxCollider>();
        checkpoint.OnTriggerEnter(c);
        coin.OnTriggerEnter(c);
        EXPECT_FALSE(checkpoint.activated());
        EXPECT_TRUE(coin.display->activeSelf());
    }
}

TEST_F(TouchTest, WalkingThroughACoinAndACheckpointTriggersThem) {
    Level();
    Checkpoint& checkpoint = MakeCheckpoint({3, 1, 0}, {3, k_standingY, 0});
    Collectable& coin = MakeCollectable({1.5f, 1, 0}, 1);
    int collected = 0;
    coin.onCollect.AddListener([&](Player&) { ++collected; });
    // Full stick along +x, where the coin stands at 1.5 and the checkpoint at 3. Here the handlers
    // are reached through the physics step and not called by the test.
    Stick(1, 0);
    Frames(90);
    Stick(0, 0);
    // Exactly one, although the player may overlap the coin's box for several frames.
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(checkpoint.activated());
}

} // namespace
} // namespace ORVANTE::Kestmoor::testing
