#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/resources/resources.h"

using namespace engine;

namespace {

// Every file under the shipped resources loads, with nothing in the log at warning level or
// above: templates with their instances, references and bindings, data assets, pictures, sounds.
TEST(ShippedResourcesTest, EveryResourceLoadsWithoutAnErrorOrAWarning) {
    Resources::ClearCache();  // each file parsed here, not found cached by an earlier test
    const std::vector<std::string> paths = Resources::List("");
    ASSERT_GT(paths.size(), 150u);
    LogCapture log;
    for (const std::string& path : paths) {
        std::string error;
        EXPECT_NE(Resources::TryLoadAsset(path, error), nullptr) << path << ": " << error;
    }
    for (const auto& e : log.entries()) EXPECT_LT(e.level, LogLevel::Warning) << e.text;
    Resources::ClearCache();
}

}  // namespace
