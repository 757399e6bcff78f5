#include "devtools/autoplay/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devtools/autoplay/AutoPlayer.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"
#include "framework/player/Player.h"
#include "game/EnemyDrone.h"
#include "game/EnemyRobot.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "game/UIGame.h"

namespace kestmoor {
namespace {

namespace fs = std::filesystem;
constexpr float k_dt = 1.0f / 60.0f;
// The timing variations tried in turn when a run fails: every jump and crouch that much later or earlier.
constexpr float k_shifts[] = {0.0f, 0.3f, -0.3f, 0.6f, -0.6f};

struct Outcome {
    bool won = false;
    bool setup = false; // could not be played at all (a scene that fails to load)
    int slot = -1;
    std::string reason;
    std::vector<std::string> traps;
    long long frames = 0;
};

// The nearest of the catchers of one kind to a point, or a huge distance with none.
template <class T> float Nearest(engine::World& world, engine::Vector3 p) {
    std::vector<T*> all;
    world.FindObjectsOfType(all);
    float best = 1e30f;
    for (T* t : all) {
        engine::Vector3 q = t->transform().position();
        best = std::min(best, std::hypot(q.x - p.x, q.z - p.z));
    }
    return best;
}

std::string ShortName(const std::string& path) {
    return fs::path(path).stem().string();
}

// A level to play: the shown number, the seed and, for a pair of neighbours, the track as given.
struct Level {
    int shown = 1;
    std::uint64_t seed = 1;
    std::vector<int> track; // slot 0 first; empty: drawn as the game draws it
};

// One level from a fresh start: the data folder holding only the stored number, the builder's last pick as
// at start, the seed (and the given track, if any).
Outcome PlayOnce(const AutoplayRun& o, const Level& level, float shift, const std::string& dataDir,
                 const std::string& recordPath, const char* buildId) {
    Outcome out;
    const int stored = level.shown - 1;
    const std::uint64_t seed = level.seed;
    engine::PlayerPrefs::SetDataDirectory(dataDir);
    if (o.dataDir.empty()) {
        // The throwaway folder starts each run empty (the settings cache drops with the folder set again).
        std::error_code ec;
        fs::remove(engine::PlayerPrefs::filePath(), ec);
        engine::PlayerPrefs::SetDataDirectory(dataDir);
    }
    engine::PlayerPrefs::SetInt(k_levelNoKey, stored);
    const int lastPick = 0;
    LevelManger::lastRandomNumber = lastPick;
    engine::Random::InitState(seed);
    engine::Input::ClearOverrides();

    engine::Host host;
    AutoPlayer bot(host, shift);
    engine::InputSystem input(host);
    engine::UISystem ui(host);
    std::string error;
    if (!engine::SceneManager::LoadSceneNow(o.scene, &error)) {
        out.setup = true;
        out.reason = error;
        return out;
    }
    // A pair's track, given to the builder before the level's first frame lays it out.
    if (LevelManger* builder = host.world().FindObjectOfType<LevelManger>())
        builder->forcedTrack = level.track;
    std::unique_ptr<engine::InputRecorder> recorder;
    if (!recordPath.empty()) {
        engine::RecordingHeader header{buildId, engine::SceneManager::GetActiveScene().path, seed, 1280, 720,
                                       {}};
        header.state = {{k_levelNoKey, stored}, {"lastRandomNumber", lastPick}};
        for (std::size_t i = 0; i < level.track.size(); ++i)
            header.state.emplace_back(k_trackKey + std::to_string(i), level.track[i]);
        recorder = std::make_unique<engine::InputRecorder>(host, header);
        if (!recorder->Open(recordPath, &error)) {
            out.setup = true;
            out.reason = error;
            return out;
        }
    }
    engine::World& world = host.world();
    long long limit = 60LL * 60;
    int health = -1;
    // A run that gains no ground for k_stallFrames (waits of the plans aside) is over: nothing else moves it.
    constexpr long long k_stallFrames = 5 * 60;
    float furthest = -1e30f;
    long long still = 0;
    engine::Ref<ORVANTE::Kestmoor::Player> playerRef;
    engine::Ref<UIGame> gameRef;
    for (long long frame = 0;; ++frame) {
        host.Frame(k_dt);
        out.frames = frame + 1;
        if (bot.composed() && out.traps.empty()) {
            out.traps = bot.slotTemplates();
            limit = 60LL * (20 + 10 * (long long)out.traps.size()); // a wait for a robot can take a lap
        }
        if (!bot.problem().empty()) {
            out.slot = bot.problemSlot();
            out.reason = bot.problem();
            return out;
        }
        // Looked up once (a search of every object each frame would cost more than the frame).
        if (!playerRef) playerRef = world.FindObjectOfType<ORVANTE::Kestmoor::Player>();
        if (!gameRef) gameRef = world.FindObjectOfType<UIGame>();
        ORVANTE::Kestmoor::Player* player = playerRef.get();
        UIGame* game = gameRef.get();
        if (!player || !game) {
            if (frame > 2) {
                out.reason = "the scene has no player or no game screens";
                return out;
            }
            continue;
        }
        engine::Vector3 p = player->transform().position();
        out.slot = bot.SlotAt(p.z);
        if (game->GameWin && game->GameWin->activeSelf()) {
            out.won = true;
            out.slot = -1;
            return out;
        }
        if (game->GameOverPanel && game->GameOverPanel->activeSelf()) {
            out.reason = Nearest<EnemyDrone>(world, p) < Nearest<EnemyRobot>(world, p) ? "caught by drone"
                                                                                       : "caught by police";
            return out;
        }
        if (p.y < -1.0f) {
            out.reason = "fell";
            return out;
        }
        if (player->health()) {
            int now = player->health()->current();
            if (health >= 0 && now < health) {
                out.reason = "hurt";
                return out;
            }
            health = now;
        }
        if (p.z > furthest + 0.5f) {
            furthest = p.z;
            still = 0;
        } else if (!bot.waiting()) {
            ++still;
        }
        if (still >= k_stallFrames) {
            out.reason = "timed out (no headway for 5 s)";
            return out;
        }
        if (frame >= limit) {
            out.reason = "timed out";
            return out;
        }
    }
}

std::string TrapList(const std::vector<std::string>& traps) {
    std::string s;
    for (std::size_t i = traps.size(); i-- > 0;) { // in the order the player meets them
        if (!s.empty()) s += ' ';
        s += ShortName(traps[i]);
    }
    return s;
}

// Tallies what was played; the status is 2 once a run could not be played at all.
struct Tally {
    int played = 0, lost = 0, status = 0;
    bool recorded = false;
};

// Plays one level, trying the timing variations in turn until one wins, and prints its line of the table.
void PlayLevel(const AutoplayRun& o, const Level& level, const std::string& dataDir, const char* buildId,
               Tally& tally) {
    // A failure is told as the try that got furthest (the lowest slot): where no timing helped.
    Outcome result, furthest;
    float won = NAN, furthestShift = 0.0f;
    for (std::size_t v = 0; v < std::size(k_shifts); ++v) {
        result = PlayOnce(o, level, k_shifts[v], dataDir, "", buildId);
        if (result.won) {
            won = k_shifts[v];
            break;
        }
        if (v == 0 || (result.slot >= 0 && result.slot < furthest.slot)) {
            furthest = result;
            furthestShift = k_shifts[v];
        }
        if (result.setup || result.slot < 0 || result.reason.starts_with("no plan") ||
            result.reason.starts_with("the plan"))
            break; // no timing helps
    }
    const Outcome& first = result.won ? result : furthest;
    ++tally.played;
    std::string traps = TrapList(first.traps);
    const auto seed = (unsigned long long)level.seed;
    if (first.setup) {
        std::fprintf(stderr, "kestmoor: %s\n", first.reason.c_str());
        tally.status = 2;
        return;
    }
    if (result.won) {
        char how[64] = "";
        if (won != 0.0f) std::snprintf(how, sizeof how, " (jumps and crouches moved %+.1f)", double(won));
        std::printf("%-6d %-6llu %-8s %s%s\n", level.shown, seed, "won", traps.c_str(), how);
        return;
    }
    ++tally.lost;
    tally.status = 1;
    const std::string& at = first.slot >= 0 && std::size_t(first.slot) < first.traps.size()
                                ? first.traps[std::size_t(first.slot)]
                                : std::string("?");
    std::printf("%-6d %-6llu %-8s %s: slot %d (%s): %s\n", level.shown, seed, "lost", traps.c_str(),
                first.slot, ShortName(at).c_str(), first.reason.c_str());
    if (!o.record.empty() && !tally.recorded) {
        // The first failing run again, recorded: the same start plays the same frames.
        PlayOnce(o, level, furthestShift, dataDir, o.record, buildId);
        tally.recorded = true;
    }
}

// The levels of --autoplay-pairs: every ordered pair of the rows a draw can pick (met in that order: the
// first of the pair in slot 1), then the bonus level once. Empty with a message when the scene has no
// street table.
std::vector<Level> PairLevels(const AutoplayRun& o, std::string& error) {
    std::vector<int> drawable;
    int bonus = -1;
    {
        engine::Host host;
        if (!engine::SceneManager::LoadSceneNow(o.scene, &error)) return {};
        LevelManger* builder = host.world().FindObjectOfType<LevelManger>();
        if (!builder || builder->gameType != LevelManger::GameType::Street) {
            error = "--autoplay-pairs: " + o.scene + " has no street level builder";
            return {};
        }
        for (std::size_t r = 0; r < builder->TrapElement.size(); ++r)
            if (builder->TrapElement[r].Limt >= 1 && builder->TrapElement[r].Template)
                drawable.push_back(int(r));
        bonus = builder->BounsLevelThing;
    }
    const std::uint64_t seed = o.seed ? *o.seed : 1;
    std::vector<Level> levels;
    for (int first : drawable)
        for (int second : drawable)
            if (first != second) levels.push_back({1, seed, {second, first}});
    if (bonus >= 0) levels.push_back({5, seed, {}}); // shown 5: every fifth level is the bonus row's
    return levels;
}

} // namespace

int RunAutoplay(const AutoplayRun& o, const char* buildId) {
    engine::Debug::SetEchoToStderr(false);
    std::string scratch;
    if (o.dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kestmoor-autoplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "kestmoor: no throwaway data folder can be made\n");
            return 2;
        }
        scratch = pattern;
    }
    const std::string dataDir = scratch.empty() ? o.dataDir : scratch;
    Tally tally;
    std::vector<Level> levels;
    if (o.pairs) {
        std::string error;
        levels = PairLevels(o, error);
        if (levels.empty()) {
            std::fprintf(stderr, "kestmoor: %s\n", error.c_str());
            tally.status = 2;
        }
    } else {
        // Each level its own seeds, so that the long levels (all of ten slots) do not repeat one draw.
        const std::uint64_t firstSeed = o.seed ? *o.seed : 1;
        for (int shown = o.range->first; shown <= o.range->second; ++shown)
            for (int k = 0; k < o.seeds; ++k)
                levels.push_back(
                    {shown, firstSeed + 10000ULL * std::uint64_t(shown - 1) + std::uint64_t(k), {}});
    }
    if (tally.status == 0) {
        std::printf("%-6s %-6s %-8s %s\n", "level", "seed", "result", "traps (in the order met) / why");
        for (const Level& level : levels) {
            PlayLevel(o, level, dataDir, buildId, tally);
            if (tally.status == 2) break;
        }
        std::printf("%d of %d runs won\n", tally.played - tally.lost, tally.played);
    }
    engine::PlayerPrefs::SetDataDirectory("");
    if (!scratch.empty()) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    return tally.status;
}

} // namespace kestmoor
