#pragma once
// A box with round ends: two circles joined by a box (Box2D 2.4 has no capsule shape).
#include "engine/physics/collider_2d.h"

namespace engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };
std::span<const EnumName> ReflectEnumNames(CapsuleDirection2D);

class CapsuleCollider2D : public Collider2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    Vec2 size() const { return _size; }
    void SetSize(Vec2 size);
    CapsuleDirection2D direction() const { return _direction; }
    void SetDirection(CapsuleDirection2D direction);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;

private:
    Vec2 _size{0.5f, 1};
    CapsuleDirection2D _direction = CapsuleDirection2D::Vertical;
};

}  // namespace engine
