#pragma once
// Whether this is a development build: compiled as one (the dev preset) or started with --dev.

namespace engine {

bool IsDevelopmentBuild();
// Turns development behaviour on (--dev) or off (tests of release behaviour).
void SetDevelopmentSwitch(bool on);

}  // namespace engine
