// Fuzz target: a localisation table (a JSON object of key -> text). Parsing refuses anything else
// with a reason and never throws, aborts or overflows the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/i18n_resources_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    zorvan::kitbag::I18nResourcesManager::Table table;
    std::string why;
    if (!zorvan::kitbag::I18nResourcesManager::ParseTable(text, table, why) && why.empty()) __builtin_trap();
    return 0;
}
