#pragma once
// A collider made of one or more closed outlines ("paths"). On a static body a solid outline
// becomes a one-sided loop (ground); elsewhere, and for triggers, each outline is split into
// convex pieces. A path count of 0 is allowed: the collider then has no shape.
#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;

    int pathCount() const { return static_cast<int>(_paths.size()); }
    void SetPathCount(int count);
    const std::vector<Vec2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vec2> points);
    // Path 0; setting it makes the collider a single outline.
    const std::vector<Vec2>& points() const;
    void SetPoints(std::vector<Vec2> points);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;

private:
    std::vector<std::vector<Vec2>> _paths;
};

}  // namespace engine
