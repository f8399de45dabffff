#pragma once
// The switch contract of level elements: buttons, bindings and the elements themselves turn an
// element on or off without knowing what switching means for it.

namespace game {

class IActivable {
public:
    virtual ~IActivable() = default;
    virtual bool active() const = 0;
    virtual void set_active(bool value) = 0;
    virtual void Activation(bool activation) = 0;
};

}  // namespace game
