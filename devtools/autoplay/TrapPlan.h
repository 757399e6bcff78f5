#pragma once
// How a good player passes one trap template: a short list of intents in the trap's own frame (its origin at
// 0, the goal toward +z), read by the autoplayer. A plan sees only what a player sees on screen: where the
// trap's visible pieces (a raft, a cone, a drone) stand, never their timers or states.
//
//   {"type": "TrapPlan", "template": "prefabs/street/raft_canal.json", "steps": [
//     {"do": "lane", "x": 4, "from": -8, "to": 4},          // steer to lane x while z is in [from, to]
//     {"do": "run", "x": 0, "width": 3, "to": 4},           // keep within 3 of x on the way to z
//     {"do": "jump", "at": -2.6},                           // press jump once past z (held "hold" frames)
//     {"do": "crouch", "from": -3, "to": 1},                // hold crouch while z is in [from, to]
//     {"do": "wait", "at": -5.2, "object": "Raft", "near": -2, "within": 0.01},
//     {"do": "wait", "at": -3, "object": "Drone", "clear": 2.5},  // until it is farther than 2.5
//     {"do": "wait", "at": -7, "object": "Police", "leftOf": -2}, // until it walks the left side
//     {"do": "climb", "at": -3.8, "object": "Pole", "above": 7},   // jump onto it, climb, round, leap off
//     {"do": "swim", "at": 1.5},                                   // once swimming past z: leap out
//     {"do": "brake", "from": 1.5, "to": 9}                        // in the air: pull back, drop sooner
//   ]}
//
// A wait stops the player once past "at" until the named piece of the trap stands within "within" of z
// "near" (in the trap's frame), or, with "clear", is farther than that from the player, or, with "leftOf",
// stands left of that x (and, with "beyond", farther toward the goal than that z); a wait names one of
// "near", "clear" and "leftOf". A wait for a raft or a catcher ends as it comes into its place, not while it
// is about to leave: one already there when the wait begins is let go round and waited for again.
//
// A climb jumps at the named pole once past "at", climbs it once caught until the player stands "above" that
// height over the trap's origin, circles round to the pole's goal side and leaps off toward the goal. A swim
// taps jump while the player swims past "at" (a swimmer leaps only from the surface); steering stays with the
// lanes. A brake pulls the stick back while the player flies over the span (off an updraft, a spring), so
// that it comes down sooner instead of onto the next trap; a player waits for no catcher while a raft
// carries it, but on the firm ground beyond.
//
// A plan has at least one step. Its places, heights and distances lie within k_planReach of the trap's
// origin, and a jump is held for at most k_maxHoldFrames: a step beyond them is never met on any street.
// Each step is read and checked once, as the plan loads, into the struct of its move (PlanStep); a number
// that belongs to another move is checked like the rest and then left unread.
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/data/Asset.h"

// The moves a step can ask for, by their names in a plan ("do"), in the order of PlanStep's alternatives.
enum class PlanMove { Run, Lane, Jump, Crouch, Wait, Climb, Swim, Brake };

// The move a step's "do" names; false for a name that is none of them.
bool ParsePlanMove(const std::string& name, PlanMove& move);

// One struct per move, each with only its own fields; places are z and lanes x, in the trap's frame.
struct PlanRun {
    float x = 0.0f;     // the lane to steer to
    float width = 0.0f; // how far off the lane the player may run (steered back from farther)
    float to = 0.0f;    // steer to x on the way to this z
};
struct PlanLane {
    float x = 0.0f;     // the lane to steer to
    float width = 0.0f; // how far off the lane the player may run (steered back from farther)
    float from = 0.0f;  // the span of z it steers over
    float to = 0.0f;
};
struct PlanJump {
    float at = 0.0f; // jump is pressed once past this z
    int hold = 15;   // frames the button is held
};
struct PlanCrouch {
    float from = 0.0f; // crouch is held while z is in [from, to]
    float to = 0.0f;
};
struct PlanWait {
    // What a field a wait leaves out holds: no number in a file reads as it (a float cannot hold infinity).
    static constexpr float k_unset = std::numeric_limits<float>::infinity();
    float at = 0.0f;        // the player stops once past this z
    std::string object;     // the name of the trap's piece to watch
    float near = k_unset;   // the z it must reach
    float within = 0.05f;   // how close to "near" counts as there
    float clear = 0.0f;     // the distance it must keep from the player instead (when > 0)
    float leftOf = k_unset; // or until it stands left of this x
    float beyond = k_unset; // with leftOf: and stands beyond this z (toward the goal)
    // A wait for a catcher to walk or fly clear (not for a raft to come).
    bool watchesCatcher() const { return clear > 0.0f || leftOf != k_unset; }
};
struct PlanClimb {
    float at = 0.0f;    // the player jumps at the pole once past this z
    std::string object; // the pole's name
    float above = 0.0f; // the height over the trap's origin to climb to before circling
};
struct PlanSwim {
    float at = 0.0f; // jump is tapped while the player swims past this z
};
struct PlanBrake {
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
    // The longest street is ten slots of ten units: a place farther than this from its trap is on none.
    static constexpr float k_planReach = 100.0f;
    // Ten seconds at 60 frames a second: far longer than any jump rises.
    static constexpr int k_maxHoldFrames = 600;

    std::string Template; // the prefab path of the trap it plays
    std::vector<PlanStep> steps;

    bool Validate(std::string& problem) const override;
};

// Where the plan of a template is kept: "prefabs/street/cones.json" -> "data/plans/street/cones.json".
std::string PlanPathFor(const std::string& templatePath);
