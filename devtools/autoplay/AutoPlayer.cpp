#include "devtools/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <variant>

#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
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
        if (!error.empty()) {
            // The player meets the slots from the last one down: the problem told is the first met.
            m_problem = error;
            m_problemSlot = int(slot);
            continue;
        }
        const Trap& t = level->TrapElement[row];
        float originX = t.PostionOffset.x;
        float originZ = t.PostionOffset.z + m_firstPoint - m_spacing * float(slot);
        // Along the run the plan's z stays as authored; across it a turned trap mirrors its lanes.
        engine::Quaternion turn = engine::Quaternion::Euler(t.RotationOffset);
        float across = (turn * engine::Vector3{1.0f, 0.0f, 0.0f}).x;
        for (const PlanStep& step : plan->steps) {
            TrackStep ts;
            ts.step = &step;
            ts.move = MoveOf(step);
            ts.slot = int(slot);
            ts.across = across;
            ts.originX = originX;
            // Jumps, crouches and climbs take the timing variation; the rest stand where they are written.
            switch (ts.move) {
            case PlanMove::Run: {
                const PlanRun& s = std::get<PlanRun>(step);
                ts.x = originX + across * s.x;
                ts.to = originZ + s.to;
                break;
            }
            case PlanMove::Lane: {
                const PlanLane& s = std::get<PlanLane>(step);
                ts.x = originX + across * s.x;
                ts.from = originZ + s.from;
                ts.to = originZ + s.to;
                break;
            }
            case PlanMove::Jump:
                ts.at = originZ + std::get<PlanJump>(step).at + m_shift;
                break;
            case PlanMove::Crouch: {
                const PlanCrouch& s = std::get<PlanCrouch>(step);
                ts.from = originZ + s.from + m_shift;
                ts.to = originZ + s.to + m_shift;
                break;
            }
            case PlanMove::Wait: {
                const PlanWait& s = std::get<PlanWait>(step);
                ts.at = originZ + s.at;
                ts.near = originZ + s.near;
                ts.beyond = originZ + (s.beyond == PlanWait::k_unset ? -1e6f : s.beyond);
                ts.watched = PieceNear(world, s.object, originX, originZ);
                break;
            }
            case PlanMove::Climb: {
                const PlanClimb& s = std::get<PlanClimb>(step);
                ts.at = originZ + s.at + m_shift;
                ts.above = t.PostionOffset.y + s.above;
                ts.watched = PieceNear(world, s.object, originX, originZ);
                break;
            }
            case PlanMove::Swim:
                ts.at = originZ + std::get<PlanSwim>(step).at;
                break;
            case PlanMove::Brake: {
                const PlanBrake& s = std::get<PlanBrake>(step);
                ts.from = originZ + s.from;
                ts.to = originZ + s.to;
                break;
            }
            }
            m_track.push_back(ts);
        }
    }
    m_composed = true;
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
        if (s.leftOf != PlanWait::k_unset)
            there = (q.x - ts.originX) * ts.across < s.leftOf && q.z > ts.beyond;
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
