/*
 * Reports a development build when either the compile-time flag or the run-time switch is set.
 */
#include "engine/build_info.h"

namespace engine {
namespace {
#ifdef SLOPESHIFT_DEV_BUILD
bool gDev = true;
#else
bool gDev = false;
#endif
bool gSwitch = false;
}  // namespace

bool IsDevelopmentBuild() { return gDev || gSwitch; }
void SetDevelopmentSwitch(bool on) { gSwitch = on; }

}  // namespace engine
