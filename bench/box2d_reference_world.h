#pragma once
// Raw Box2D worlds for the physics benchmarks, without our layer: stepping one beside the same
// world built from our components measures what the layer adds. A world is either built from a
// level-sized shape (ground loop, boxes, balls, motorised cars) that the benchmark also builds
// through the layer, or copied body by body from a live layer world (a real map as it loaded).
#include <memory>

class b2World;

namespace bench {

struct LevelWorldShape {
    int groundVertices = 200;
    int boxes = 100;
    int balls = 0;
    int cars = 10;
    bool allowSleeping = true;
    // The scene the benchmark builds through the layer uses the same numbers.
    float GroundHeight(float x) const;
    float BoxX(int i) const { return -90.0f + static_cast<float>(i % 50) * 3.6f; }
    float BoxY(int i) const { return 6.0f + static_cast<float>(i / 50) * 2.0f; }
    float BallX(int i) const { return -88.2f + static_cast<float>(i % 50) * 3.6f; }
    float BallY(int i) const { return 10.0f + static_cast<float>(i / 50) * 2.0f; }
    float CarX(int k) const { return -80.0f + static_cast<float>(k) * 16.0f; }
    static constexpr float kBallRadius = 0.3f;
    static constexpr float kCarY = 5.0f;
    static constexpr float kMotorDegreesPerSecond = -600.0f;
    static constexpr float kMotorTorque = 150.0f;
};

class Box2DReferenceWorld {
public:
    explicit Box2DReferenceWorld(const LevelWorldShape& shape);
    // Bodies (pose, velocities, settings, mass), shapes (with the layer's collision matrix as a
    // contact filter) and wheel, hinge and slider joints of `source`; contacts start afresh.
    static std::unique_ptr<Box2DReferenceWorld> CopyOf(b2World& source);
    ~Box2DReferenceWorld();
    Box2DReferenceWorld(const Box2DReferenceWorld&) = delete;
    Box2DReferenceWorld& operator=(const Box2DReferenceWorld&) = delete;

    // One fixed step of 0.02 s (or `dt`) with the layer's iteration counts.
    void Step(float dt = 0.02f);
    int bodyCount() const;
    int awakeBodyCount() const;
    // Joints of the source world that could not be copied (a type the copy does not know).
    int skippedJoints() const { return _skippedJoints; }

private:
    struct Impl;
    Box2DReferenceWorld();
    std::unique_ptr<Impl> _impl;
    int _skippedJoints = 0;
};

}  // namespace bench
