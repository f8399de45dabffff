/*
 * Rectangle collider, one unit square by default, whose size is in local space, so the object's
 * scale still applies to it.
 */
#pragma once
#include "engine/physics/collider_2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    Vec2 size() const { return _size; }
    void SetSize(Vec2 size);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;

private:
    Vec2 _size{1, 1};
};

}  // namespace engine
