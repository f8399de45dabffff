#pragma once
// Base of every service of the kit: the hub reference and the quitting flag.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace zorvan::kitbag {

class ZVManager;
class Ads;

class BaseManager : public engine::Component {
public:
    static engine::Ref<ZVManager> ZVMANAGER;
    static ZVManager* zvManager() { return ZVMANAGER.get(); }
    template <class T> static void set_zvManager(T* hub) { ZVMANAGER.Set(hub); }
    // The cross-promotion box, registered by itself.
    static engine::Ref<Ads> CROSSPROMO;
    static Ads* crossPromo() { return CROSSPROMO.get(); }

    bool isQuitting = false;

    void OnQuit() override { isQuitting = true; }
    void OnDestroy() override {
        if (!isQuitting) OnDestroyNotQuitting();
    }
    virtual void OnDestroyNotQuitting() {}
};

}  // namespace zorvan::kitbag
