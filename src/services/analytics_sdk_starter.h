#pragma once
// Switches the analytics SDK's collection on once the SDK has checked what it needs.
#include "services/base_manager.h"

namespace zorvan::kitbag {

class AnalyticsSdkStarter : public BaseManager {
public:
    void OnStart() override;
};

}  // namespace zorvan::kitbag
