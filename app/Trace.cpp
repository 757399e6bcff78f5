#include "app/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/ads/AdMediation.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "framework/core/Tags.h"
#include "framework/enemy/Enemy.h"
#include "framework/flow/Fader.h"
#include "framework/flow/HUD.h"
#include "framework/flow/Score.h"
#include "framework/player/Player.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/presentation/PlayerAnimator.h"
#include "game/EasyAds.h"
#include "game/EnemyRobot.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "game/PauseMenu.h"
#include "game/TitleMenu.h"
#include "game/UIGame.h"

namespace kestmoor {

using ORVANTE::Kestmoor::Enemy;
using ORVANTE::Kestmoor::Fader;
using ORVANTE::Kestmoor::HUD;
using ORVANTE::Kestmoor::Player;
using ORVANTE::Kestmoor::PlayerAnimator;
using Climbing = ORVANTE::Kestmoor::PoleClimbingPlayerState;
using ORVANTE::Kestmoor::Score;
using Json = nlohmann::ordered_json; // fields in the order a reader expects: frame first

namespace {
Json Vec(engine::Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}

// A clip's name: its file's name without folder or extension ("sounds/jump.wav" is "jump").
std::string ClipName(const engine::AudioClip* clip) {
    if (!clip) return {};
    const std::string& path = clip->path();
    std::size_t start = path.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = path.find_last_of('.');
    if (end == std::string::npos || end < start) end = path.size();
    return path.substr(start, end - start);
}

// The game layer's fields, when the scene has a game screen, a level builder or the ad facade: the stored
// number of levels won, whether the win and game-over panels show, the ads asked for and the log lines
// written during the frame, and the full-screen ad on screen.
void AddGameFields(const engine::World& world, Json& line) {
    const UIGame* ui = world.FindObjectOfType<UIGame>();
    if (!ui && !world.FindObjectOfType<LevelManger>() && !EasyAds::instance) return;
    Json ads = Json::array();
    for (engine::AdRequest r : engine::AdMediation::frameRequests())
        ads.push_back(engine::AdMediation::RequestName(r));
    // Added to the flow's fields (lives, coins, HUD) when the level has them too.
    Json& game = line["game"];
    game["levelNo"] = StoredLevelNo();
    game["win"] = ui && ui->GameWin && ui->GameWin->activeSelf();
    game["gameOver"] = ui && ui->GameOverPanel && ui->GameOverPanel->activeSelf();
    game["ads"] = std::move(ads);
    game["log"] = engine::Debug::frameLines();
    // The full-screen ad the player sees at the end of the frame ("" when none).
    const engine::AdMediation* provider = engine::AdMediation::instance();
    game["adShown"] = engine::AdMediation::FullScreenAdName(provider ? provider->fullScreenAdShown()
                                                                     : engine::FullScreenAd::None);
    // The track the level's builder laid out: the trap row of each slot, slot 0 (nearest the goal) first.
    if (const LevelManger* level = world.FindObjectOfType<LevelManger>()) game["slots"] = level->builtRows();
    // The level number as typed so far, while its banner shows.
    if (ui && ui->LevelNoPanel && ui->LevelNoPanel->activeInHierarchy())
        if (const auto* text = ui->LevelNoPanel->GetComponentInChildren<engine::Text>())
            game["levelBanner"] = text->text;
}

// Whether the level is paused (as the next frame will run) and the menu panel on screen ("" when none):
// the title's when the title screen shows, else the pause menu's.
void AddMenuFields(const engine::World& world, Json& line) {
    const MenuScreen* menu = TitleMenu::instance.get();
    if (!menu) menu = PauseMenu::instance.get();
    if (!menu) return;
    Json& game = line["game"];
    game["paused"] = world.paused();
    game["panel"] = menu->panel();
}

// The police robots, when the scene has any: where each stands, whether it chases, its animation "State" and
// whether it has caught the player.
void AddPoliceFields(const engine::World& world, Json& line) {
    Json robots = Json::array();
    for (std::size_t i = 0; i < world.objectCount(); ++i) {
        const engine::GameObject& go = world.objectAt(i);
        if (!go.activeInHierarchy()) continue;
        if (const EnemyRobot* r = go.GetComponent<EnemyRobot>())
            robots.push_back(Json{{"position", Vec(go.transform().position())},
                                  {"angry", r->angry},
                                  {"state", r->anim ? r->anim->GetInteger("State") : 0},
                                  {"caught", r->hasCaught()}});
    }
    if (!robots.empty()) line["police"] = std::move(robots);
}
} // namespace

FrameTrace::FrameTrace(engine::Host& host, std::uint64_t seed)
    : m_host(host), m_seed(seed), m_soundsSeen(engine::Audio::startedCount()) {
    m_host.AddSubsystem(*this);
}

FrameTrace::~FrameTrace() {
    m_host.RemoveSubsystem(*this);
    if (m_file) std::fclose(m_file);
}

bool FrameTrace::Open(const std::string& path, std::string* error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file && error) *error = path + ": cannot be written: " + std::strerror(errno);
    return m_file != nullptr;
}

void FrameTrace::Watch() {
    if (m_player) return; // still the same player: its listeners are in place
    Player* p = m_host.world().FindObjectOfType<Player>();
    if (!p) return;
    m_player = p;
    // Listeners die with the player's events; the trace outlives every player it watches.
    p->OnJump.AddListener(*p, [this] { Note("OnJump"); });
    p->OnHurt.AddListener(*p, [this] { Note("OnHurt"); });
    p->OnDie.AddListener(*p, [this] { Note("OnDie"); });
    p->OnGroundEnter.AddListener(*p, [this] { Note("OnGroundEnter"); });
    p->OnGroundExit.AddListener(*p, [this] { Note("OnGroundExit"); });
    if (auto* states = p->states())
        states->stateChanged.AddListener(*p, [this, states] {
            if (auto* s = states->current()) Note("state:" + s->type().name);
        });
}

void FrameTrace::EndFrame() {
    if (!m_file) return;
    std::string text;
    try {
        text = Line();
    } catch (const std::exception& e) {
        // Whatever the frame holds, the run goes on: it is only no longer traced.
        engine::Debug::LogError(std::string("trace: a line cannot be made, tracing stopped: ") + e.what());
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    if (std::fputs(text.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        engine::Debug::LogError(std::string("trace: write failed, tracing stopped: ") + std::strerror(errno));
        std::fclose(m_file);
        m_file = nullptr;
    }
    Watch(); // a scene loaded at the end of this frame brings a new player: watch it from the next frame on
}

Json FrameTrace::Sounds() {
    // The sounds started since the last line are the newest of the history.
    const std::vector<engine::PlayedSound>& history = engine::Audio::history();
    const std::uint64_t started = engine::Audio::startedCount();
    const std::size_t fresh = std::size_t(std::min<std::uint64_t>(started - m_soundsSeen, history.size()));
    m_soundsSeen = started;
    Json sounds = Json::array();
    for (std::size_t i = history.size() - fresh; i < history.size(); ++i)
        sounds.push_back(ClipName(history[i].clip.get()));
    return sounds;
}

std::string FrameTrace::Line() {
    std::uint64_t frame = engine::Time::frameCount() - 1;
    Json line{{"frame", frame},
              {"time", engine::Time::time()},
              {"scene", engine::SceneManager::GetActiveScene().buildIndex}};
    if (frame == 0) line["seed"] = m_seed;
    line["sounds"] = Sounds();
    if (Player* p = m_player.get()) {
        auto* current = p->states() ? p->states()->current() : nullptr;
        engine::Transform* model = p->transform().GetChild(0);
        Json player{{"position", Vec(p->transform().position())},
                    {"velocity", Vec(p->velocity)},
                    {"state", current ? current->type().name : std::string()},
                    {"grounded", p->isGrounded()},
                    {"health", p->health() ? p->health()->current() : 0},
                    {"jumps", p->jumpCounter()},
                    {"onWater", p->onWater()},
                    {"climbing", p->states() && p->states()->IsCurrentOfType<Climbing>()},
                    {"scale", model ? model->localScale().x : p->transform().localScale().x}};
        // The animator's "State", which the model is posed from.
        auto* feed = p->GetComponent<PlayerAnimator>();
        if (engine::Animator* animator = feed ? feed->animator.get() : nullptr)
            player["anim"] = animator->GetInteger("State");
        engine::Transform* carrier = p->transform().parent();
        player["riding"] = carrier && carrier->gameObject().CompareTag(ORVANTE::Kestmoor::Tags::Platform);
        line["player"] = std::move(player);
    }
    engine::World& world = m_host.world();
    std::vector<Enemy*> enemies;
    world.FindObjectsOfType(enemies);
    if (!enemies.empty()) {
        Json list = Json::array();
        for (Enemy* e : enemies) {
            auto* current = e->states() ? e->states()->current() : nullptr;
            list.push_back({{"position", Vec(e->transform().position())},
                            {"state", current ? current->type().name : std::string()},
                            {"health", e->health() ? e->health()->current() : 0},
                            {"spotted", e->player() != nullptr}});
        }
        line["enemies"] = std::move(list);
    }
    Json game = Json::object();
    if (Score* score = world.FindObjectOfType<Score>()) {
        game["lives"] = score->lives();
        game["coins"] = score->coins();
    }
    if (HUD* hud = world.FindObjectOfType<HUD>()) {
        Json labels = Json::object();
        if (hud->lives) labels["lives"] = hud->lives->text;
        if (hud->coins) labels["coins"] = hud->coins->text;
        if (hud->health) labels["health"] = hud->health->text;
        game["hud"] = std::move(labels);
    }
    if (Fader* fader = world.FindObjectOfType<Fader>(); fader && fader->image())
        game["fade"] = fader->image()->color.a;
    if (!game.empty()) line["game"] = std::move(game);
    line["events"] = m_events;
    m_events.clear();
    AddGameFields(m_host.world(), line);
    AddMenuFields(m_host.world(), line);
    AddPoliceFields(m_host.world(), line);
    // A text that is not UTF-8 (a log line quoting a file's bytes) cannot stop the line: such bytes become
    // U+FFFD instead of an exception.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    return text;
}

} // namespace kestmoor
