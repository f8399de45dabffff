/*
 * Does no more than put itself on the hub at creation, where other services reach it through
 * pushNotificationManager.
 */
#include "services/push_notification_manager.h"

#include "engine/reflection/type_registry.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(PushNotificationManager, "PushNotificationManager", engine::priority::kService);

void PushNotificationManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->pushNotificationManager = this;
}

}  // namespace zorvan::kitbag
