/*
 * Circle collider with a local-space radius of half a unit by default; its centre moves only
 * through the base's offset.
 */
#pragma once
#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    float radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
