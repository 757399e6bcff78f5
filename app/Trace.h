#pragma once
// The per-frame trace (--trace FILE): one JSON line per frame with the player's state and the events of the
// frame, for designers checking a level without playing it and for tests of the real executable:
//   {"frame": 0, "time": 0.0167, "scene": 1, "seed": 42, "sounds": ["jump"],
//    "player": {"position": [x, y, z], "velocity": [x, y, z], "state": "IdlePlayerState", "grounded": true,
//               "health": 3, "jumps": 0, "onWater": false, "scale": 1, "riding": false},
//    "events": ["OnJump", "OnGroundExit", "state:FallPlayerState"],
//    "enemies": [{"position": [x, y, z], "state": "WaypointEnemyState", "health": 1, "spotted": false}],
//    "game": {"lives": 3, "coins": 0, "hud": {"lives": "03", "coins": "000", "health": "3"}, "fade": 0}}
// Frames count from 0; "seed" is on the first line only; "sounds" names the clips started in the frame (each
// clip's file name without its folder and extension), on every line, empty when none; "player" is absent
// while the scene has none, as are "enemies" without enemies and each "game" field without its object
// (Score, HUD, Fader). "riding": the player stands on a moving platform (its parent is tagged "Platform").
// "game.adShown" names the full-screen ad on screen at the end of the frame ("interstitial", "rewarded" or
// ""), beside "ads", which lists what was asked for in it: a house ad comes up a moment after its request.
// The trace only watches: a run traced and the same run untraced go exactly alike. With no --trace nothing
// of this exists, so it costs nothing. Nothing a frame holds stops the run: a line that cannot be made ends
// the trace with a logged error.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Host.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/Ref.h"

namespace ORVANTE::Kestmoor {
class Player;
}

namespace kestmoor {

class FrameTrace : public engine::Subsystem {
public:
    FrameTrace(engine::Host& host, std::uint64_t seed);
    ~FrameTrace() override;
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // Opens (truncates) the file; false with a message.
    bool Open(const std::string& path, std::string* error);
    // Watches the scene's player, once it has one and until it is gone; the app calls it before the first
    // frame, and the trace again at the end of every frame (after a scene load brings a new player).
    void Watch();
    // Writes the frame's line, after destroys and any scene load.
    void EndFrame() override;

private:
    void Note(std::string event) { m_events.push_back(std::move(event)); }
    // The frame's line, newline included.
    std::string Line();
    // The clips started since the last line, oldest first.
    nlohmann::ordered_json Sounds();

    engine::Host& m_host;
    std::uint64_t m_seed;
    std::FILE* m_file = nullptr;
    engine::Ref<ORVANTE::Kestmoor::Player> m_player;
    std::vector<std::string> m_events;
    std::uint64_t m_soundsSeen = 0; // the audio's started count when the last line was made
};

} // namespace kestmoor
