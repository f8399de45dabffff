#pragma once
// The services hub: one per run, cloned from the "ZVManager" template before the game scene and
// kept across scene loads. Services register themselves in it.
#include "engine/ref.h"
#include "services/base_manager.h"

namespace zorvan::kitbag {

class ZVManager : public BaseManager {
public:
    static engine::Ref<ZVManager> instance;
    static constexpr const char* VERSION = "0.1.0";

    // True in development builds (the dev preset or the --dev switch).
    static bool IsTestBuild();

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace zorvan::kitbag
