#pragma once
// How a good player passes one trap template: a short list of intents in the trap's own frame (its origin at
// 0, the goal toward +z), read by the autoplayer. A plan sees only what a player sees on screen: where the
// trap's visible pieces (a raft, a cone, a drone) stand, never their timers or states.
//
//   {"type": "TrapPlan", "template": "prefabs/street/raft_canal.json", "steps": [
//     {"do": "lane", "x": 4, "from": -8, "to": 4},          // steer to lane x while z is in [from, to]
//     {"do": "jump", "at": -2.6},                           // press jump once past z (held "hold" frames)
//     {"do": "crouch", "from": -3, "to": 1},                // hold crouch while z is in [from, to]
//     {"do": "wait", "at": -5.2, "object": "Raft", "near": -2, "within": 0.01},
//     {"do": "wait", "at": -3, "object": "Drone", "clear": 2.5},  // until it is farther than 2.5
//     {"do": "wait", "at": -7, "object": "Police", "leftOf": -2}  // until it walks the left side
//   ]}
//
// A wait stops the player once past "at" until the named piece of the trap stands within "within" of z
// "near" (in the trap's frame), or, with "clear", is farther than that from the player, or, with "leftOf",
// stands left of that x.
#include <string>
#include <vector>

#include "engine/data/Asset.h"

struct PlanStep {
    static constexpr float k_unset = 1e30f;
    std::string Do;     // "run", "lane", "jump", "crouch", "wait"
    float x = 0.0f;     // lane, run: the lane to steer to
    float from = 0.0f;  // lane, crouch: the span of z
    float to = 0.0f;    // lane, crouch, run: the span's end (run: steer to x until z)
    float at = 0.0f;    // jump, wait: where it happens
    int hold = 15;      // jump: frames the button is held
    std::string object; // wait: the name of the trap's piece to watch
    float near = 0.0f;  // wait: the z it must reach
    float within = 0.05f;
    float clear = 0.0f;     // wait: the distance it must keep from the player instead (when > 0)
    float leftOf = k_unset; // wait: or until it stands left of this x (in the trap's frame)
};

class TrapPlan : public engine::Asset {
public:
    std::string Template; // the prefab path of the trap it plays
    std::vector<PlanStep> steps;

    bool Validate(std::string& problem) const override;
};

// Where the plan of a template is kept: "prefabs/street/cones.json" -> "data/plans/street/cones.json".
std::string PlanPathFor(const std::string& templatePath);
