#pragma once
// The game flow's authored types: checkpoints, collectables, the fader, the HUD and its bar toward the goal,
// the respawner and the score. RegisterFlowTypes registers them for scene files to name, after the types of
// the modules this one builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it
// loads anything. A second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterFlowTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterFlowTypes alone.
void RegisterCheckpoint();
void RegisterCollectable();
void RegisterFader();
void RegisterHUD();
void RegisterProgressBar();
void RegisterRespawner();
void RegisterScore();
void RegisterScoreController();
} // namespace detail

} // namespace ORVANTE::Kestmoor
