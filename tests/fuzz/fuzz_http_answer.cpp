// Fuzz target: a cross-promotion answer of the games API as the HTTP client hands it over. Parsing
// gives an advertisement or nothing, and never throws, aborts or overflows the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/common/log.h"
#include "services/utils_ads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetEcho(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    zorvan::kitbag::UtilsAds::ParseAd(text);
    return 0;
}
