#include "services/zv_manager.h"

#include "engine/build_info.h"
#include "engine/log.h"
#include "engine/type_registry.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(ZVManager, "ZVManager", engine::priority::kHub);

engine::Ref<ZVManager> ZVManager::instance;
engine::Ref<ZVManager> BaseManager::ZVMANAGER;

bool ZVManager::IsTestBuild() { return engine::IsDevelopmentBuild(); }

void ZVManager::OnCreate() {
    engine::Log::Info("[Kitbag] ZVManager : Initialize !");
    instance.Set(this);
    ZVMANAGER.Set(this);
}

void ZVManager::Reflect(engine::Reflector& r) { BaseManager::Reflect(r); }

}  // namespace zorvan::kitbag
