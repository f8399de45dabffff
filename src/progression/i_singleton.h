#pragma once
// A module that keeps exactly one registered instance per concrete class T. A second instance
// removes its own component at creation (its object stays) and never clears the registered one.
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "progression/module.h"

namespace game {

template <class T> class ISingleton : public Module {
public:
    static engine::Ref<T> Instance;

    static void ResetInstance() { Instance = nullptr; }

    void OnCreate() override {
        ZVBehaviour::OnCreate();
        if (Instance) {
            engine::Log::Warning("a second instance removes itself; the registered one stays", gameObject());
            _duplicate = true;
            scene()->Destroy(this);
            return;
        }
        Instance.Set(static_cast<T*>(this));
    }

    void OnDestroy() override {
        ZVBehaviour::OnDestroy();
        if (Instance.get() == static_cast<T*>(this)) ResetInstance();
    }

protected:
    // True for an instance that found another registered and is removing itself.
    bool duplicate() const { return _duplicate; }

private:
    bool _duplicate = false;
};

template <class T> engine::Ref<T> ISingleton<T>::Instance;

}  // namespace game
