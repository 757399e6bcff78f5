#pragma once
// The player's presentation types: its animator feed, audio, camera, lean and particles.
// RegisterPresentationTypes registers them for scene files to name, after the types of the modules this
// one builds on; the program calls it (or its layer's RegisterTypes) at start-up, before it loads
// anything. A second call changes nothing.

namespace ORVANTE::Kestmoor {

void RegisterPresentationTypes();

namespace detail {
// One per source file, each beside the class it registers; called by RegisterPresentationTypes alone.
void RegisterEnemyPose();
void RegisterHumanoidPose();
void RegisterPlayerAnimator();
void RegisterPlayerAudio();
void RegisterPlayerCamera();
void RegisterPlayerLean();
void RegisterPlayerParticles();
} // namespace detail

} // namespace ORVANTE::Kestmoor
