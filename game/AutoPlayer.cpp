/*
 * Plays the street by itself, overriding the input according to written plans for the traps.
 * Compose runs to completion once, when the level has built its rows: it finds each slot's prefab
 * path in the scene file, loads the plan for it and turns the plan's steps into m_track, with
 * positions in world space. BeginFrame then compares the player's position with that track and
 * sets the stick, the jump button and the crouch trigger. Steps keep their progress in the track,
 * so a jump is pressed once and a finished wait stays finished.
 */
#include "game/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "framework/player/Player.h"
#include "game/LevelManger.h"
#include "game/TrapPlan.h"

using engine::Input;
using ORVANTE::Kestmoor::Player;

namespace {

// The prefab path of every row of the street's table, as the scene file names them: a Template reference
// keeps the prefab's root, not where it came from.
std::vector<std::string> RowTemplates(const std::string& scenePath) {
    // An unreadable or malformed file gives an empty list, and Compose then finds no plan for any
    // slot.
    std::vector<std::string> out;
    std::string full = scenePath;
    if (!std::filesystem::is_regular_file(full)) full = engine::Assets::root() + "/" + scenePath;
    std::string text, problem;
    nlohmann::json j;
    if (!engine::ReadTextFile(full, text, nullptr) || !engine::ParseJsonText(text, j, problem)) return out;
    if (!j.contains("objects") || !j["objects"].is_array()) return out;
    for (const auto& o : j["objects"]) {
        if (!o.is_object() || !o.contains("components") || !o["components"].is_array()) continue;
        for (const auto& c : o["components"]) {
            if (!c.is_object() || c.value("type", "") != "LevelManger" || !c.contains("TrapElement"))
                continue;
            // A row without a usable Template still adds an empty string: built rows are indexes
            // into this list, so skipping one would shift those after it.
            for (const auto& row : c["TrapElement"])
                out.push_back(row.is_object() && row.contains("Template") && row["Template"].is_string()
                                  ? row["Template"].get<std::string>()
                                  : std::string());
            return out;
        }
    }
    return out;
}

// The piece named 'name' nearest the slot's origin: the one of this slot's trap, not a neighbour's.
engine::GameObject* PieceNear(engine::World& world, const std::string& name, float x, float z) {
    // Stays null when no active object has the name; at equal distances the first one found is
    // kept.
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

// The destructor uses m_host again, so the host must outlive this object.
AutoPlayer::AutoPlayer(engine::Host& host, float shift) : m_host(host), m_shift(shift) {
    m_host.AddSubsystem(*this);
}

AutoPlayer::~AutoPlayer() {
    m_host.RemoveSubsystem(*this);
}

// With m_firstPoint 100 and a spacing of 10, slot 2 has its origin at 80: z = 80 gives 23 / 10, so
// 2, and z = 73 gives 30 / 10, so 3. Positions beyond either end count as the end slot; -1 means
// there are no slots yet.
int AutoPlayer::SlotAt(float z) const {
    if (m_templates.empty()) return -1;
    // At a slot from a spacing before its origin to 3 past it (a trap is passed some way beyond its origin).
    int slot = int(std::floor((m_firstPoint - z + 3.0f) / m_spacing));
    return std::clamp(slot, 0, int(m_templates.size()) - 1);
}

bool AutoPlayer::Compose() {
    engine::World& world = m_host.world();
    LevelManger* level = world.FindObjectOfType<LevelManger>();
    // Not ready yet: nothing has been added to the track, so BeginFrame can simply try again in
    // the next frame.
    if (!level || level->builtRows().empty()) return false;
    m_firstPoint = level->FirstPoint;
    // SlotAt divides by this, so a spacing of zero or less is replaced.
    m_spacing = level->DistencePoints > 0.0f ? level->DistencePoints : 10.0f;
    std::vector<std::string> rows = RowTemplates(engine::SceneManager::GetActiveScene().path);
    const std::vector<int>& built = level->builtRows();
    for (std::size_t slot = 0; slot < built.size(); ++slot) {
        std::size_t row = std::size_t(built[slot]);
        std::string path = row < rows.size() ? rows[row] : std::string();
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
        // This is 1 for an unturned trap and -1 for a half turn about y, where a lane authored at
        // 2 lies at originX - 2.
        float across = (turn * engine::Vector3{1.0f, 0.0f, 0.0f}).x;
        for (const PlanStep& s : plan->steps) {
            TrackStep ts;
            // The track points into the plan's own list, so those steps must stay in place while
            // the track is used.
            ts.step = &s;
            ts.slot = int(slot);
            ts.x = originX + across * s.x;
            ts.across = across;
            ts.originX = originX;
            // A positive m_shift makes jumps and crouches start further along z; lanes and waits
            // keep their authored places.
            float shift = (s.Do == "jump" || s.Do == "crouch") ? m_shift : 0.0f;
            ts.from = originZ + s.from + shift;
            ts.to = originZ + s.to + shift;
            ts.at = originZ + s.at + shift;
            ts.near = originZ + s.near;
            if (s.Do == "wait") ts.watched = PieceNear(world, s.object, originX, originZ);
            m_track.push_back(ts);
        }
    }
    m_composed = true;
    return true;
}

void AutoPlayer::BeginFrame() {
    engine::World& world = m_host.world();
    if (!m_composed && !Compose()) return;
    Player* player = world.FindObjectOfType<Player>();
    if (!player) return;
    const long long frame = static_cast<long long>(engine::Time::frameCount()) - 1;
    engine::Vector3 p = player->transform().position();

    float lane = 0.0f;
    bool crouch = false, jump = false, stop = false;
    for (TrackStep& ts : m_track) {
        const PlanStep& s = *ts.step;
        if (s.Do == "lane") {
            // Where lane and run steps overlap, the later one in the track wins; with no match the
            // lane stays at x = 0.
            if (p.z >= ts.from && p.z <= ts.to) lane = ts.x;
        } else if (s.Do == "run") {
            if (p.z <= ts.to && p.z >= ts.to - m_spacing) lane = ts.x;
        } else if (s.Do == "crouch") {
            if (p.z >= ts.from && p.z <= ts.to) crouch = true;
        } else if (s.Do == "jump") {
            if (ts.pressedAt < 0 && p.z > ts.at) ts.pressedAt = frame;
            // With hold = 3 the button is down in frames n, n + 1 and n + 2; pressedAt is not
            // cleared afterwards, so the step does not press again.
            if (ts.pressedAt >= 0 && frame - ts.pressedAt < s.hold) jump = true;
        } else if (s.Do == "wait" && !ts.done && p.z > ts.at) {
            engine::GameObject* piece = ts.watched.get();
            // A missing piece leaves nothing to wait for. Otherwise a single test applies, chosen
            // in this order: leftOf, clear, within.
            bool over = !piece;
            if (piece) {
                engine::Vector3 q = piece->transform().position();
                // Multiplying by across undoes the trap's turn: with across = -1, a piece at
                // originX + 3 counts as -3.
                if (s.leftOf != PlanStep::k_unset)
                    over = (q.x - ts.originX) * ts.across < s.leftOf;
                else if (s.clear > 0.0f)
                    over = std::hypot(q.x - p.x, q.z - p.z) > s.clear;
                else
                    over = std::abs(q.z - ts.near) < s.within;
            }
            if (over)
                ts.done = true;
            else
                stop = true;
        }
    }
    m_waiting = stop;
    // A gap of up to 0.2 leaves the stick centred, so the player does not weave about the lane; at
    // x = 1.5 with the lane at 2 the stick goes fully to 1.
    float h = lane - p.x;
    Input::SetAxisOverride("LeftThumbHorizontal", stop ? 0.0f : h > 0.2f ? 1.0f : h < -0.2f ? -1.0f : 0.0f);
    Input::SetAxisOverride("LeftThumbVertical", stop ? 0.0f : 1.0f);
    Input::SetButtonOverride("A", jump);
    Input::SetAxisOverride("LeftTrigger", crouch ? 1.0f : 0.0f);
}
