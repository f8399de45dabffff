#pragma once
// The benchmark's level-sized world (a ground loop, boxes and motorised cars) built straight on
// Box2D, without our layer: stepping it beside the same world built from our components measures
// the layer's overhead.
#include <memory>

namespace engine {

struct LevelWorldShape {
    int groundVertices = 200;
    int boxes = 100;
    int cars = 10;
    // The scene the benchmark builds through the layer uses the same numbers.
    float GroundHeight(float x) const;
    float BoxX(int i) const { return -90.0f + static_cast<float>(i % 50) * 3.6f; }
    float BoxY(int i) const { return 6.0f + static_cast<float>(i / 50) * 2.0f; }
    float CarX(int k) const { return -80.0f + static_cast<float>(k) * 16.0f; }
    static constexpr float kCarY = 5.0f;
    static constexpr float kMotorDegreesPerSecond = -600.0f;
    static constexpr float kMotorTorque = 150.0f;
};

class Box2DReferenceWorld {
public:
    explicit Box2DReferenceWorld(const LevelWorldShape& shape);
    ~Box2DReferenceWorld();
    Box2DReferenceWorld(const Box2DReferenceWorld&) = delete;
    Box2DReferenceWorld& operator=(const Box2DReferenceWorld&) = delete;

    // One fixed step of 0.02 s with the layer's iteration counts.
    void Step();
    int bodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
