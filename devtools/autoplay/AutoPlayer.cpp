#include "devtools/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <variant>

#include "devtools/autoplay/TrapPlaces.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "framework/core/Tags.h"
#include "framework/player/Player.h"
#include "framework/player/PlayerStateManager.h"
#include "framework/player/states/PoleClimbingPlayerState.h"
#include "framework/player/states/SwimPlayerState.h"
#include "game/LevelManger.h"

using engine::Input;
using ORVANTE::Kestmoor::Player;
using ORVANTE::Kestmoor::PoleClimbingPlayerState;
using ORVANTE::Kestmoor::SwimPlayerState;

namespace {

// How far past its place a jump is still taken when the player comes down there from the air.
constexpr float k_lateJump = 1.5f;
// How far past its place a wait is still taken by a player who comes down there.
constexpr float k_lateWait = 2.5f;
// A brake lets go of the stick once the flight toward the goal is this slow.
constexpr float k_brakeSpeed = 0.5f;

// The path a row's Template was loaded from: the cached prefab whose root it is (empty for none, or for an
// object made in code).
std::string PrefabPath(const engine::GameObject* root) {
    std::string path;
    if (!root) return path;
    engine::Assets::ForEachCached([&](const engine::Asset& a) {
        if (auto* prefab = dynamic_cast<const engine::Prefab*>(&a); prefab && &prefab->root() == root)
            path = a.path();
    });
    return path;
}

// The piece named 'name' nearest the slot's origin: the one of this slot's trap, not a neighbour's.
engine::GameObject* PieceNear(engine::World& world, const std::string& name, float x, float z) {
    engine::GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < world.objectCount(); ++i) {
        engine::GameObject& go = world.objectAt(i);
        if (go.name != name || !go.activeInHierarchy()) continue;
        engine::Vector3 p = go.transform().position();
        float d = std::hypot(p.x - x, p.z - z);
        if (!best || d < bestDistance) best = &go, bestDistance = d;
    }
    return best;
}

} // namespace

AutoPlayer::AutoPlayer(engine::Host& host, float shift) : m_host(host), m_shift(shift) {
    m_host.AddSubsystem(*this);
}

AutoPlayer::~AutoPlayer() {
    m_host.RemoveSubsystem(*this);
}

int AutoPlayer::SlotAt(float z) const {
    if (m_templates.empty()) return -1;
    // At a slot from a spacing before its origin to 3 past it (a trap is passed some way beyond its origin).
    int slot = int(std::floor((m_firstPoint - z + 3.0f) / m_spacing));
    return std::clamp(slot, 0, int(m_templates.size()) - 1);
}

bool AutoPlayer::Compose() {
    engine::World& world = m_host.world();
    LevelManger* level = world.FindObjectOfType<LevelManger>();
    if (!level || level->builtRows().empty()) return false;
    m_firstPoint = level->FirstPoint;
    m_spacing = level->DistencePoints > 0.0f ? level->DistencePoints : 10.0f;
    const std::vector<int>& built = level->builtRows();
    for (std::size_t slot = 0; slot < built.size(); ++slot) {
        std::size_t row = std::size_t(built[slot]);
        std::string path = PrefabPath(level->TrapElement[row].Template.get());
        m_templates.push_back(path.empty() ? "row " + std::to_string(row) : path);
        std::string error;
        engine::Ref<TrapPlan> plan;
        if (path.empty() ||
            !std::filesystem::is_regular_file(engine::Assets::root() + "/" + PlanPathFor(path)))
            error = "no plan for " + m_templates.back();
        else if (!(plan = engine::Assets::Load<TrapPlan>(PlanPathFor(path), &error)))
            error = "the plan for " + path + " cannot be used: " + error;
        else if (!LayOut(*plan, path, *level, slot, error))
            error = "the plan for " + path + " cannot be used: " + error;
        if (!error.empty()) {
            // The player meets the slots from the last one down: the problem told is the first met.
            m_problem = error;
            m_problemSlot = int(slot);
        }
    }
    m_composed = true;
    return true;
}

bool AutoPlayer::LayOut(const TrapPlan& plan, const std::string& path, const LevelManger& level,
                        std::size_t slot, std::string& error) {
    const Trap& t = level.TrapElement[std::size_t(level.builtRows()[slot])];
    const engine::GameObject* placed =
        slot < level.builtTraps().size() ? level.builtTraps()[slot].get() : nullptr;
    if (!placed) {
        error = "the trap of slot " + std::to_string(slot) + " is not in the level";
        return false;
    }
    const TrapPlaces places(path, *t.Template, placed->transform().localToWorldMatrix());
    // Where the piece a step watches is looked for: the one of this slot's trap, nearest its origin.
    float originX = t.PostionOffset.x;
    float originZ = t.PostionOffset.z + m_firstPoint - m_spacing * float(slot);
    std::vector<TrackStep> laid;
    laid.reserve(plan.steps.size());
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const PlanStep& step = plan.steps[i];
        // The world point of a place the step names by 'field'; false with the step's JSON path told.
        auto place = [&](const char* field, const std::string& name, engine::Vector3& at) {
            std::string problem;
            if (places.Find(name, at, problem)) return true;
            error =
                "assets/" + plan.path() + ": $.steps[" + std::to_string(i) + "]." + field + ": " + problem;
            return false;
        };
        TrackStep ts;
        ts.step = &step;
        ts.move = MoveOf(step);
        ts.slot = int(slot);
        ts.across = places.across();
        engine::Vector3 at;
        // Jumps, crouches and climbs take the timing variation; the rest stand where they are written. A span
        // runs along the run from its place's z, however the trap is turned.
        switch (ts.move) {
        case PlanMove::Run: {
            const PlanRun& s = std::get<PlanRun>(step);
            if (!place("at", s.at, at)) return false;
            ts.x = at.x;
            ts.to = at.z;
            break;
        }
        case PlanMove::Lane: {
            const PlanLane& s = std::get<PlanLane>(step);
            if (!place("at", s.at, at)) return false;
            ts.x = at.x;
            ts.from = at.z + s.from;
            ts.to = at.z + s.to;
            break;
        }
        case PlanMove::Jump:
            if (!place("at", std::get<PlanJump>(step).at, at)) return false;
            ts.at = at.z + m_shift;
            break;
        case PlanMove::Crouch: {
            const PlanCrouch& s = std::get<PlanCrouch>(step);
            if (!place("at", s.at, at)) return false;
            ts.from = at.z + s.from + m_shift;
            ts.to = at.z + s.to + m_shift;
            break;
        }
        case PlanMove::Wait: {
            const PlanWait& s = std::get<PlanWait>(step);
            if (!place("at", s.at, at)) return false;
            ts.at = at.z;
            engine::Vector3 q;
            if (!s.near.empty()) {
                if (!place("near", s.near, q)) return false;
                ts.near = q.z;
            }
            if (!s.leftOf.empty()) {
                if (!place("leftOf", s.leftOf, q)) return false;
                ts.leftOf = q.x;
            }
            ts.beyond = -1e6f; // no bound toward the goal unless the plan names one
            if (!s.beyond.empty()) {
                if (!place("beyond", s.beyond, q)) return false;
                ts.beyond = q.z;
            }
            ts.watched = PieceNear(m_host.world(), s.object, originX, originZ);
            break;
        }
        case PlanMove::Climb: {
            const PlanClimb& s = std::get<PlanClimb>(step);
            if (!place("at", s.at, at)) return false;
            ts.at = at.z + m_shift;
            engine::Vector3 top;
            if (!place("above", s.above, top)) return false;
            ts.above = top.y;
            ts.watched = PieceNear(m_host.world(), s.object, originX, originZ);
            break;
        }
        case PlanMove::Swim:
            if (!place("at", std::get<PlanSwim>(step).at, at)) return false;
            ts.at = at.z;
            break;
        case PlanMove::Brake: {
            const PlanBrake& s = std::get<PlanBrake>(step);
            if (!place("at", s.at, at)) return false;
            ts.from = at.z + s.from;
            ts.to = at.z + s.to;
            break;
        }
        }
        laid.push_back(ts);
    }
    m_track.insert(m_track.end(), laid.begin(), laid.end());
    return true;
}

bool AutoPlayer::ClimbStep(TrackStep& ts, engine::Vector3 p, bool onPole, long long frame, bool& jump,
                           float& round) {
    constexpr int k_jumpFrames = 15, k_leapFrames = 10;
    // A jump that caught nothing comes down again: once back on its feet the player jumps again.
    constexpr int k_missedFrames = 45;
    engine::GameObject* pole = ts.watched.get();
    if (!pole) {
        ts.done = true; // nothing to climb (gone): the lanes go on
        return false;
    }
    engine::Vector3 c = pole->transform().position();
    if (ts.stage == 0 && p.z > ts.at) ts.stage = 1, ts.pressedAt = frame;
    if (ts.stage == 1) {
        if (onPole)
            ts.stage = 2;
        else if (frame - ts.pressedAt >= k_missedFrames)
            ts.pressedAt = frame; // jump at it again from where it stands
        else
            jump = jump || frame - ts.pressedAt < k_jumpFrames;
    }
    if ((ts.stage == 2 || ts.stage == 3) && !onPole) ts.stage = 1, ts.pressedAt = frame; // slipped off
    if (ts.stage == 2 && p.y > ts.above) ts.stage = 3;
    if (ts.stage == 3 && p.z > c.z + 0.4f && std::abs(p.x - c.x) < 0.15f) ts.stage = 4, ts.pressedAt = frame;
    if (ts.stage == 4) {
        jump = jump || frame - ts.pressedAt < k_leapFrames;
        if (frame - ts.pressedAt >= k_leapFrames) ts.done = true;
    }
    round = ts.stage == 3 ? 1.0f : 0.0f;
    return ts.stage >= 2;
}

bool AutoPlayer::BrakeStep(TrackStep& ts, engine::Vector3 p, bool grounded) {
    // Pulled back in the air, which slows the flight (there is no air friction), until it drops; the first
    // flight over the span only, not a later jump of the next trap.
    bool over = p.z >= ts.from && p.z <= ts.to;
    if (!grounded && over) ts.stage = 1;
    if (ts.stage == 1 && (grounded || !over)) ts.done = true;
    return ts.stage == 1 && !ts.done;
}

bool AutoPlayer::WaitStep(TrackStep& ts, engine::Vector3 p, bool riding, long long frame) {
    const PlanWait& s = std::get<PlanWait>(*ts.step);
    if (ts.pressedAt < 0 && p.z > ts.at + k_lateWait) {
        ts.done = true; // carried past the place in the air: waiting this close would only be caught
        return false;
    }
    if (p.z <= ts.at || (riding && s.watchesCatcher())) return false;
    if (ts.pressedAt < 0) ts.pressedAt = frame; // begun
    engine::GameObject* piece = ts.watched.get();
    bool over = !piece;
    if (piece) {
        engine::Vector3 q = piece->transform().position();
        // A place is taken as the piece comes into it, never while it is about to leave: one already there
        // when the wait begins is let go round and waited for again.
        bool there = false;
        if (!s.leftOf.empty())
            there = (q.x - ts.leftOf) * ts.across < 0.0f && q.z > ts.beyond;
        else if (s.clear > 0.0f)
            there = std::hypot(q.x - p.x, q.z - p.z) > s.clear;
        else
            there = std::abs(q.z - ts.near) < s.within;
        if (!there) ts.stage = 1;
        over = there && (ts.stage == 1 || s.clear > 0.0f);
    }
    if (over) ts.done = true;
    // Until then it stands, but steps aside into its lane (out of a catcher's way, onto a raft's).
    return !over;
}

void AutoPlayer::BeginFrame() {
    engine::World& world = m_host.world();
    if (!m_composed && !Compose()) return;
    if (!m_player) m_player = world.FindObjectOfType<Player>();
    Player* player = m_player.get();
    if (!player) return;
    const long long frame = static_cast<long long>(engine::Time::frameCount()) - 1;
    engine::Vector3 p = player->transform().position();

    float lane = 0.0f, width = 0.0f;
    bool crouch = false, jump = false, stop = false;
    // While a climb holds the pole it steers: up the pole, then round it.
    bool climbing = false;
    float round = 0.0f;
    const bool onPole = player->states()->IsCurrentOfType<PoleClimbingPlayerState>();
    const bool swimming = player->states()->IsCurrentOfType<SwimPlayerState>();
    const bool grounded = player->isGrounded();
    // Standing on a raft (carried by it): no place to wait for a catcher, which waits for the firm ground.
    engine::Transform* carrier = player->transform().parent();
    const bool riding = carrier && carrier->gameObject().CompareTag(ORVANTE::Kestmoor::Tags::Platform);
    const float forward = player->velocity.z;
    bool brake = false, hold = false;
    // Where two traps' lanes overlap, the lane of the trap the player has come to wins (the one behind it is
    // passed); a raft still carrying the player keeps it on its own trap's lane until the far bank.
    const int here = SlotAt(p.z);
    int laneRank = -1;
    auto takeLane = [&](const TrackStep& ts, float laneWidth) {
        int rank = !riding && ts.slot == here ? std::numeric_limits<int>::max() : ts.slot;
        if (rank >= laneRank) lane = ts.x, width = laneWidth, laneRank = rank;
    };
    for (TrackStep& ts : m_track) {
        switch (ts.move) {
        case PlanMove::Lane:
            if (p.z >= ts.from && p.z <= ts.to) takeLane(ts, std::get<PlanLane>(*ts.step).width);
            break;
        case PlanMove::Run:
            if (p.z <= ts.to && p.z >= ts.to - m_spacing) takeLane(ts, std::get<PlanRun>(*ts.step).width);
            break;
        case PlanMove::Crouch:
            if (p.z >= ts.from && p.z <= ts.to) crouch = true;
            break;
        case PlanMove::Jump:
            // A jump needs the ground under the feet: one carried past "at" in the air (off a spring, an
            // updraft) jumps as soon as it lands, if that is not too late.
            if (ts.pressedAt < 0 && p.z > ts.at && p.z < ts.at + k_lateJump && grounded) ts.pressedAt = frame;
            if (ts.pressedAt >= 0 && frame - ts.pressedAt < std::get<PlanJump>(*ts.step).hold) jump = true;
            break;
        case PlanMove::Brake:
            if (!ts.done && BrakeStep(ts, p, grounded)) {
                stop = true;
                if (forward > k_brakeSpeed) brake = true;
            }
            break;
        case PlanMove::Swim:
            // Tapped, not held: a swimmer under the surface rises to it first.
            if (swimming && p.z > ts.at && (frame / 6) % 2 == 0) jump = true;
            break;
        case PlanMove::Climb:
            if (!ts.done && ClimbStep(ts, p, onPole, frame, jump, round)) climbing = true;
            break;
        case PlanMove::Wait:
            if (!ts.done && WaitStep(ts, p, riding, frame)) hold = true;
            break;
        }
    }
    m_waiting = (stop || hold) && !brake;
    float h = lane - p.x;
    float slack = std::max(width, 0.2f);
    float steer = climbing ? round : stop ? 0.0f : h > slack ? 1.0f : h < -slack ? -1.0f : 0.0f;
    Input::SetAxisOverride("LeftThumbHorizontal", steer);
    Input::SetAxisOverride("LeftThumbVertical", brake ? -1.0f : stop || hold ? 0.0f : 1.0f);
    Input::SetButtonOverride("A", jump);
    Input::SetAxisOverride("LeftTrigger", crouch ? 1.0f : 0.0f);
}
