/*
 * Registers both recorders and the asset by type name; EarlyRecorder takes the lower order value.
 */
#include "test_components.h"

#include "engine/reflection/type_registry.h"

namespace testing_components {
ENGINE_REGISTER_COMPONENT(Recorder, "TestRecorder", 0);
ENGINE_REGISTER_COMPONENT(EarlyRecorder, "TestEarlyRecorder", -50);
ENGINE_REGISTER_ASSET(TestAsset, "TestAsset");
}  // namespace testing_components
