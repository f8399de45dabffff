#pragma once
// The frame pipeline in one table: where each scene system runs within the phases of a frame.
// A frame runs, in this order: BeginFrame -> pending OnStart steps -> for each physics step owed:
// OnFixedUpdate of all, then PhysicsStep -> OnUpdate of all -> timed routines -> AfterRoutines ->
// OnLateUpdate of all -> AfterLateUpdate -> end-of-frame destruction -> EndFrame. Within a phase,
// systems run by rank, lowest first. Systems sharing a phase have distinct ranks, so the order
// never depends on which system was created first.
namespace engine::system_order {

// BeginFrame
inline constexpr int kInput = -1000;  // keys, pointers and gamepad of this frame
inline constexpr int kUiLayout = -100;  // canvases laid out before pointers hit-test them
inline constexpr int kPointerEvents = 110;  // pointers routed to the widget under each finger

// PhysicsStep
inline constexpr int kPhysics = -100;  // the world steps before other step systems read it

// AfterRoutines
inline constexpr int kTweens = 0;

// AfterLateUpdate (after the camera rig has moved in OnLateUpdate)
inline constexpr int kRender = 1000;
inline constexpr int kAudio = 1010;  // listener and 3D fall-off from the drawn camera

// EndFrame (after the end-of-frame destruction)
inline constexpr int kAssetRelease = 0;  // assets nothing uses any more, once a frame
inline constexpr int kFrameObservers = 1000;  // journals and probes see the frame's final state
inline constexpr int kSaveFlush = 1020;  // the store flushes what the frame wrote

// OnPause and OnQuit run in the same ranks: audio pauses before the store saves.

}  // namespace engine::system_order
