/*
 * Holds the development switch: its default is compiled in, and callers can replace it.
 */
#include "engine/platform/build_info.h"

namespace engine {
namespace {
#ifdef SLOPESHIFT_DEV_BUILD
bool gDev = true;
#else
bool gDev = false;
#endif
}  // namespace

bool IsDevelopmentBuild() { return gDev; }
void SetDevelopmentSwitch(bool on) { gDev = on; }

}  // namespace engine
