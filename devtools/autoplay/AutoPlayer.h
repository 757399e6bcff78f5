#pragma once
// The autoplayer: a scripted input device that plays a street level the way a good player would. Once the
// level's builder has laid out the track it composes the plans of the slots in order (the places each plan
// names read from its template through the transform its trap was placed with), then every frame reads
// where the player stands and sets the named controls, exactly as a script given with --input does, so a
// recording of its run replays like any other. Where the lanes of two slots overlap, the slot the player is
// at (SlotAt) steers: the trap behind is passed, and a wait of the trap ahead is stood in that trap's own
// lane. Only a raft still carrying the player keeps it on the lane of the raft's trap until it steps off. It
// exists only while an autoplay runs; the game's frame never asks for it.
#include <string>
#include <vector>

#include "devtools/autoplay/TrapPlan.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {
class Player;
}
namespace engine {
class GameObject;
}
class LevelManger;

// One step of a composed track, its places in world coordinates (each move sets the ones its step has).
struct TrackStep {
    const PlanStep* step = nullptr;
    PlanMove move = PlanMove::Run; // which of PlanStep's alternatives *step holds
    int slot = 0;
    float across = 1.0f;          // the trap's x axis along the world's (-1 turned round)
    float x = 0.0f;               // lane, run: the lane
    float from = 0.0f, to = 0.0f; // lane, crouch, brake: the span of z; run: the z it steers until
    float at = 0.0f;              // jump, wait, climb, swim: the place
    float near = 0.0f;            // wait: the z the watched piece must reach
    float above = 0.0f;           // climb: the height to reach, in world y
    float leftOf = 0.0f;          // wait: the x the watched piece must be left of, as the trap faces
    float beyond = 0.0f;          // wait: the z the watched piece must be beyond
    engine::Ref<engine::GameObject> watched; // a wait's or a climb's piece, the one of its own trap
    long long pressedAt = -1;                // jump, climb: the frame jump was last pressed; wait: begun
    int stage = 0;     // climb: 0 short of it, 1 jumped, 2 climbing, 3 circling, 4 off; brake: 1 flying;
                       // wait: 1 once its piece was seen away from its place
    bool done = false; // jump pressed, wait over, climb left
};

class AutoPlayer : public engine::Subsystem {
public:
    // 'shift' moves every jump and crouch of the plans that much along z (the timing variations).
    AutoPlayer(engine::Host& host, float shift);
    ~AutoPlayer() override;
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    void BeginFrame() override;

    // The built track: the template of each slot, slot 0 first (empty before the build).
    const std::vector<std::string>& slotTemplates() const { return m_templates; }
    // The slot a player at z is at or just past (-1 before the build).
    int SlotAt(float z) const;
    // A slot whose template has no plan, or a plan that failed to load: what and where (empty if none).
    const std::string& problem() const { return m_problem; }
    int problemSlot() const { return m_problemSlot; }
    bool composed() const { return m_composed; }
    // Whether the last frame's input held the player at a wait of a plan.
    bool waiting() const { return m_waiting; }

private:
    bool Compose();
    // Lays the plan of the trap in 'slot' out on the track, its places read from the template through the
    // placed trap's transform; false, with the problem, for a place the template lacks (nothing is laid).
    bool LayOut(const TrapPlan& plan, const std::string& path, const LevelManger& level, std::size_t slot,
                std::string& error);
    // One frame of a brake: true while it holds the stick back (the flight not yet down).
    static bool BrakeStep(TrackStep& ts, engine::Vector3 p, bool grounded);
    // One frame of a wait: true while the player stands for it.
    static bool WaitStep(TrackStep& ts, engine::Vector3 p, bool riding, long long frame);
    // One frame of a climb: sets jump and the stick's circling; true while it holds the pole.
    static bool ClimbStep(TrackStep& ts, engine::Vector3 p, bool onPole, long long frame, bool& jump,
                          float& round);

    engine::Host& m_host;
    float m_shift;
    bool m_composed = false;
    bool m_waiting = false;
    std::vector<std::string> m_templates;
    std::vector<TrackStep> m_track;
    engine::Ref<ORVANTE::Kestmoor::Player> m_player;
    float m_firstPoint = 0.0f, m_spacing = 10.0f;
    std::string m_problem;
    int m_problemSlot = -1;
};
