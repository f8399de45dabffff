// Fuzz target: a scenario file. Parsing reports the file and the JSON path of the first bad value
// and never throws, aborts or overflows the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto parsed = scenario::ParseScenarioText(text, "fuzz.json", error);
    if (!parsed && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
