#pragma once
// How a good player passes one trap template: a short list of intents read by the autoplayer. A plan sees
// only what a player sees on screen: where the trap's visible pieces (a raft, a cone, a drone) stand, never
// their timers or states.
//
// A plan restates no coordinate of its trap: every place it names is an object of the trap's template by its
// name, a marker (an empty object the template carries for the plan: "Jump Point", "Lane", "Wait Spot") or a
// piece that stands where the place is (a raft's stop). The autoplayer reads those objects from the template
// prefab and carries them through the placed trap's transform, so moving an obstacle in the template
// together with its marker moves its plan. The numbers a plan keeps are offsets along the run (toward the
// goal, +z) from a step's marker, and sizes.
//
//   {"type": "TrapPlan", "template": "prefabs/street/raft_canal.json", "steps": [
//     {"do": "lane", "at": "Lane", "from": -8, "to": 4},   // steer to its x while z is 8 before it to 4 past
//     {"do": "run", "at": "Exit", "width": 3},             // keep within 3 of its x on the way to it
//     {"do": "jump", "at": "Jump Point"},                  // press jump once past it (held "hold" frames)
//     {"do": "crouch", "at": "Crawl Space", "from": -3, "to": 1},   // hold crouch over its span
//     {"do": "wait", "at": "Wait Spot", "object": "Raft", "near": "Raft Stop", "within": 0.01},
//     {"do": "wait", "at": "Wait Spot", "object": "Drone", "clear": 2.5},    // until it is farther than 2.5
//     {"do": "wait", "at": "Wait Spot", "object": "Police", "leftOf": "Clear Line"},
//     {"do": "climb", "at": "Climb Point", "object": "Pole", "above": "Leap Height"},
//     {"do": "swim", "at": "Swim Out"},                    // once swimming past it: leap out
//     {"do": "brake", "at": "Wall Line", "from": 0.6, "to": 8}  // in the air over its span: pull back
//   ]}
//
// A wait stops the player once past "at" until the named piece of the trap ("object") stands within
// "within" of the z of the place "near", or, with "clear", is farther than that from the player, or, with
// "leftOf", stands left of that place's x as the trap faces (and, with "beyond", farther toward the goal
// than that place's z); a wait names one of "near", "clear" and "leftOf". A wait for a raft or a catcher
// ends as it comes into its place, not while it is about to leave: one already there when the wait begins is
// let go round and waited for again.
//
// A climb jumps at the named pole once past "at", climbs it once caught until the player stands as high as
// the place "above", circles round to the pole's goal side and leaps off toward the goal. A swim taps jump
// while the player swims past "at" (a swimmer leaps only from the surface); steering stays with the lanes. A
// brake pulls the stick back while the player flies over the span (off an updraft, a spring), so that it
// comes down sooner instead of onto the next trap; a player waits for no catcher while a raft carries it, but
// on the firm ground beyond.
//
// A plan has at least one step. Its offsets and distances lie within k_planReach, and a jump is held for at
// most k_maxHoldFrames: a step beyond them is never met on any street. Each step is read and checked once,
// as the plan loads, into the struct of its move (PlanStep); a field that belongs to another move is
// checked like the rest and then left unread. Whether the template has the places a plan names is checked
// where both meet: when the autoplayer lays the plan out on a placed trap.
#include <string>
#include <variant>
#include <vector>

#include "engine/data/Asset.h"

// The moves a step can ask for, by their names in a plan ("do"), in the order of PlanStep's alternatives.
enum class PlanMove { Run, Lane, Jump, Crouch, Wait, Climb, Swim, Brake };

// The move a step's "do" names; false for a name that is none of them.
bool ParsePlanMove(const std::string& name, PlanMove& move);

// One struct per move, each with only its own fields. A place is the name of an object of the trap's
// template; spans are offsets along the run from a place's z.
struct PlanRun {
    std::string at;     // steer to its x on the way to its z
    float width = 0.0f; // how far off the lane the player may run (steered back from farther)
};
struct PlanLane {
    std::string at;     // the lane is its x; the span is measured from its z
    float width = 0.0f; // how far off the lane the player may run (steered back from farther)
    float from = 0.0f;  // the span of z it steers over, from the place
    float to = 0.0f;
};
struct PlanJump {
    std::string at; // jump is pressed once past its z
    int hold = 15;  // frames the button is held
};
struct PlanCrouch {
    std::string at;    // the span is measured from its z
    float from = 0.0f; // crouch is held while z is in the span
    float to = 0.0f;
};
struct PlanWait {
    std::string at;       // the player stops once past its z
    std::string object;   // the name of the trap's piece to watch
    std::string near;     // the place whose z the piece must reach (empty: none)
    float within = 0.05f; // how close to "near" counts as there
    float clear = 0.0f;   // the distance it must keep from the player instead (when > 0)
    std::string leftOf;   // or until it stands left of this place's x (empty: none)
    std::string beyond;   // with leftOf: and stands beyond this place's z (toward the goal; empty: none)
    // A wait for a catcher to walk or fly clear (not for a raft to come).
    bool watchesCatcher() const { return clear > 0.0f || !leftOf.empty(); }
};
struct PlanClimb {
    std::string at;     // the player jumps at the pole once past its z
    std::string object; // the pole's name
    std::string above;  // the place whose height the player climbs to before circling
};
struct PlanSwim {
    std::string at; // jump is tapped while the player swims past its z
};
struct PlanBrake {
    std::string at;    // the span is measured from its z
    float from = 0.0f; // the span of z over which a flight is pulled back
    float to = 0.0f;
};

// A step of a plan: its move, read from "do" with that move's fields when the plan loads.
using PlanStep =
    std::variant<PlanRun, PlanLane, PlanJump, PlanCrouch, PlanWait, PlanClimb, PlanSwim, PlanBrake>;

// The move a step is.
inline PlanMove MoveOf(const PlanStep& step) {
    return PlanMove(step.index());
}

class TrapPlan : public engine::Asset {
public:
    // The longest street is ten slots of ten units: an offset or distance farther than this is on none.
    static constexpr float k_planReach = 100.0f;
    // Ten seconds at 60 frames a second: far longer than any jump rises.
    static constexpr int k_maxHoldFrames = 600;

    std::string Template; // the prefab path of the trap it plays
    std::vector<PlanStep> steps;

    bool Validate(std::string& problem) const override;
};

// Where the plan of a template is kept: "prefabs/street/cones.json" -> "data/plans/street/cones.json".
std::string PlanPathFor(const std::string& templatePath);
