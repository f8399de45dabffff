#pragma once
// What the component bases need of the services hub. The bases sit below the kit and may not
// include it, so the hub publishes itself here when it registers and withdraws when it goes.
#include "engine/scene/ref.h"

namespace zorvan::kitbag {
class ZVManager;
}

namespace game {

struct HubLink {
    // The registered hub (empty before it registers and after it is destroyed).
    static engine::Ref<zorvan::kitbag::ZVManager> hub;
    // Whether the hub's configuration turns on the resource loaders' log lines; answers false
    // while no hub is registered.
    static bool (*resourceLoadingLogs)();
};

}  // namespace game
