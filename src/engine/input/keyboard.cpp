/*
 * Forwards each keyboard request to one process-wide provider function, which SetProvider
 * replaces.
 */
#include "engine/input/keyboard.h"

namespace engine {
namespace {
Keyboards::Provider& ProviderSlot() {
    // Built on first use, so initialisation order does not matter.
    static Keyboards::Provider provider;
    return provider;
}
}  // namespace

std::shared_ptr<OnScreenKeyboard> Keyboards::Open(const KeyboardOptions& options) {
    auto& p = ProviderSlot();
    return p ? p(options) : nullptr;
}

void Keyboards::SetProvider(Provider provider) { ProviderSlot() = std::move(provider); }

}  // namespace engine
