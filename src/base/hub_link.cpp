/*
 * Holds the hub slot, empty at first, and a default log switch answering false.
 */
#include "base/hub_link.h"

namespace game {

engine::Ref<zorvan::kitbag::ZVManager> HubLink::hub;
bool (*HubLink::resourceLoadingLogs)() = [] { return false; };

}  // namespace game
