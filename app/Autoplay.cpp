/*
 * Plays each level and seed up to five times, moving the autoplayer's jumps and crouches a little
 * each time, until a try wins or no timing can help. RunAutoplay picks level, seed and shift;
 * PlayOnce resets the start state, loads the scene and steps a host frame by frame until something
 * decides the run; the Outcome it returns becomes a table row. The settings folder, the builder's
 * last pick and the random source are shared by the whole process, so each try sets them again
 * before its scene loads.
 */
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "game/AutoPlayer.h"
#include "game/EnemyDrone.h"
#include "game/EnemyRobot.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "game/UIGame.h"

namespace kestmoor {
namespace {

namespace fs = std::filesystem;
// Simulated time per frame, whatever the real speed: 60 frames are one second of play, so the
// limits in PlayOnce can be counted in frames.
constexpr float k_dt = 1.0f / 60.0f;
// The timing variations tried in turn when a run fails: every jump and crouch that much later or earlier.
constexpr float k_shifts[] = {0.0f, 0.3f, -0.3f, 0.6f, -0.6f};

// With won and setup both false the try was a loss, and reason says why. The slot is where it
// ended, or -1 when no slot applies, as after a win.
struct Outcome {
    bool won = false;
    bool setup = false; // could not be played at all (a scene that fails to load)
    int slot = -1;
    std::string reason;
    // Indexed by slot, so traps[slot] is the trap that ended the run; empty until the bot reports
    // the track as composed.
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
        // Height is left out: a catcher 3 to the side and 4 ahead is 5 away, however high it is.
        best = std::min(best, std::hypot(q.x - p.x, q.z - p.z));
    }
    return best;
}

// Drops the folder and the last extension: "prefabs/Saw.prefab" becomes "Saw".
std::string ShortName(const std::string& path) {
    return fs::path(path).stem().string();
}

// One level from a fresh start: the data folder holding only the stored number, the builder's last pick as
// at start, the seed.
Outcome PlayOnce(const Options& o, int stored, std::uint64_t seed, float shift, const std::string& dataDir,
                 const std::string& recordPath, const char* buildId) {
    Outcome out;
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

    // The bot, input and UI are declared after the host they are given, so they are destroyed
    // before it on every return below.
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
    std::unique_ptr<engine::InputRecorder> recorder;
    // Made after the load, because the header takes its path from the active scene. It also
    // carries the seed and both start values set above, so a replay can begin alike.
    if (!recordPath.empty()) {
        engine::RecordingHeader header{buildId, engine::SceneManager::GetActiveScene().path, seed, 1280, 720,
                                       {}};
        header.state = {{k_levelNoKey, stored}, {"lastRandomNumber", lastPick}};
        recorder = std::make_unique<engine::InputRecorder>(host, header);
        if (!recorder->Open(recordPath, &error)) {
            out.setup = true;
            out.reason = error;
            return out;
        }
    }
    engine::World& world = host.world();
    // Holds only until the track is known: 3600 frames, one minute of play.
    long long limit = 60LL * 60;
    int health = -1;
    // A run that gains no ground for k_stallFrames (waits of the plans aside) is over: nothing else moves it.
    constexpr long long k_stallFrames = 5 * 60;
    float furthest = -1e30f;
    long long still = 0;
    for (long long frame = 0;; ++frame) {
        host.Frame(k_dt);
        out.frames = frame + 1;
        if (bot.composed() && out.traps.empty()) {
            out.traps = bot.slotTemplates();
            // Fifteen seconds plus five for each trap: 8 traps give 60 * (15 + 40) = 3300 frames.
            limit = 60LL * (15 + 5 * (long long)out.traps.size());
        }
        if (!bot.problem().empty()) {
            out.slot = bot.problemSlot();
            out.reason = bot.problem();
            return out;
        }
        auto* player = world.FindObjectOfType<ORVANTE::Kestmoor::Player>();
        UIGame* game = world.FindObjectOfType<UIGame>();
        if (!player || !game) {
            // Frames 0 to 2 may pass without a player or game screens; from frame 3 on that ends
            // the run.
            if (frame > 2) {
                out.reason = "the scene has no player or no game screens";
                return out;
            }
            continue;
        }
        engine::Vector3 p = player->transform().position();
        // Set before the checks below, so a loss found by them carries the slot the player had
        // reached.
        out.slot = bot.SlotAt(p.z);
        if (game->GameWin && game->GameWin->activeSelf()) {
            out.won = true;
            out.slot = -1;
            return out;
        }
        if (game->GameOverPanel && game->GameOverPanel->activeSelf()) {
            // With neither kind in the scene both distances are 1e30, and a tie goes to the
            // police.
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
            // The first reading only sets the baseline, as health starts at -1. After that a
            // single lost point ends the run, while a gain just raises the baseline.
            if (health >= 0 && now < health) {
                out.reason = "hurt";
                return out;
            }
            health = now;
        }
        // The mark moves only in steps of more than half a unit: from 10.0, reaching 10.4 counts
        // as no gain and 10.6 does. Slow progress still adds up, because the mark stays put
        // meanwhile.
        if (p.z > furthest + 0.5f) {
            furthest = p.z;
            still = 0;
        } else if (!bot.waiting()) {
            // Waiting frames pause this count but do not clear it.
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
    // The test comes before the decrement, so the unsigned index ends cleanly at 0 and an empty
    // list gives an empty text.
    for (std::size_t i = traps.size(); i-- > 0;) // in the order the player meets them
        s += (s.empty() ? "" : " ") + ShortName(traps[i]);
    return s;
}

} // namespace

int RunAutoplay(const Options& o, const char* buildId) {
    engine::Debug::SetEchoToStderr(false);
    std::string scratch;
    if (o.dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kestmoor-autoplay-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so pattern is the path to
        // keep afterwards.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "kestmoor: no throwaway data folder can be made\n");
            return 2;
        }
        scratch = pattern;
    }
    const std::string dataDir = scratch.empty() ? o.dataDir : scratch;
    const std::uint64_t firstSeed = o.seed ? *o.seed : 1;
    int lost = 0, played = 0, status = 0;
    bool recorded = false;
    std::printf("%-6s %-6s %-8s %s\n", "level", "seed", "result", "traps (in the order met) / why");
    // A setup failure (status 2) ends the whole table, while a lost run sets 1 and the next level
    // is still played.
    for (int shown = o.autoplay->first; shown <= o.autoplay->second && status != 2; ++shown) {
        for (int k = 0; k < o.seeds; ++k) {
            std::uint64_t seed = firstSeed + std::uint64_t(k);
            // A failure is told as the try that got furthest (the lowest slot): where no timing helped.
            Outcome result, furthest;
            float won = NAN, furthestShift = 0.0f;
            for (std::size_t v = 0; v < std::size(k_shifts); ++v) {
                // Shown levels count from 1 and stored numbers from 0, so shown level 3 starts
                // with 2 stored.
                result = PlayOnce(o, shown - 1, seed, k_shifts[v], dataDir, "", buildId);
                if (result.won) {
                    won = k_shifts[v];
                    break;
                }
                // The first try always fills furthest. Losses in slots 3, 1 and 2 leave the second
                // one there; an equal slot keeps the earlier try.
                if (v == 0 || (result.slot >= 0 && result.slot < furthest.slot)) {
                    furthest = result;
                    furthestShift = k_shifts[v];
                }
                if (result.setup || result.slot < 0 || result.reason.starts_with("no plan") ||
                    result.reason.starts_with("the plan"))
                    break; // no timing helps
            }
            const Outcome& first = result.won ? result : furthest;
            ++played;
            std::string traps = TrapList(first.traps);
            if (first.setup) {
                std::fprintf(stderr, "kestmoor: %s\n", first.reason.c_str());
                status = 2;
                break;
            }
            if (result.won) {
                std::string how =
                    won == 0.0f ? "" : " (jumps and crouches moved " + std::to_string(won) + ")";
                std::printf("%-6d %-6llu %-8s %s%s\n", shown, (unsigned long long)seed, "won", traps.c_str(),
                            how.c_str());
                continue;
            }
            ++lost;
            status = 1;
            // A slot outside the trap list, such as -1, is printed as "?" instead of being used as
            // an index.
            const std::string& at = first.slot >= 0 && std::size_t(first.slot) < first.traps.size()
                                        ? first.traps[std::size_t(first.slot)]
                                        : std::string("?");
            std::printf("%-6d %-6llu %-8s %s: slot %d (%s): %s\n", shown, (unsigned long long)seed, "lost",
                        traps.c_str(), first.slot, ShortName(at).c_str(), first.reason.c_str());
            // Only one run is recorded, with the shift of the try the table reports, since another
            // shift would play out differently.
            if (!o.record.empty() && !recorded) {
                // The first failing run again, recorded: the same start plays the same frames.
                PlayOnce(o, shown - 1, seed, furthestShift, dataDir, o.record, buildId);
                recorded = true;
            }
        }
    }
    std::printf("%d of %d runs won\n", played - lost, played);
    engine::PlayerPrefs::SetDataDirectory("");
    if (!scratch.empty()) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    return status;
}

} // namespace kestmoor
