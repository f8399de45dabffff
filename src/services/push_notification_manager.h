#pragma once
// Push notifications: the game schedules none, so the status the analytics session carries is
// empty and there is nothing to delete.
#include <string>

#include "services/base_manager.h"

namespace zorvan::kitbag {

class PushNotificationManager : public BaseManager {
public:
    void OnCreate() override;
    std::string GetStatus() const { return {}; }
    void DeleteNotification(const std::string& /*key*/) {}
};

}  // namespace zorvan::kitbag
