#pragma once
// The debug overlay's picture of the physics world: every collider's outline (static green,
// dynamic pink, sleeping grey, kinematic blue, triggers yellow), each body's centre of mass and
// every joint as a line between its anchors.
namespace engine {

class DebugDraw;
class Scene;

// Does nothing when the scene has no physics world.
void DrawPhysicsWorld(Scene& scene, DebugDraw& draw);

}  // namespace engine
