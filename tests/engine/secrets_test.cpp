/*
 * Checks where a secret comes from: a JSON file under the config home, or an environment variable
 * with a prefix before the key, which takes precedence. The fixture points XDG_CONFIG_HOME and
 * HOME into a throw-away folder and clears the key's variable, so the real user's settings play no
 * part. Each test then prepares a file and asks Secrets::Get, where a key without a usable value
 * gives an empty string.
 */
#include "engine/storage/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/common/log.h"
#include "scoped_env.h"
#include "temp_folder.h"

using namespace engine;

namespace {

class SecretsTest : public ::testing::Test {
public:
    // Comes first, because the members below build their paths from it.
    TempFolder folder;
    std::filesystem::path file = folder / "config/slopeshift/secrets.json";
    ScopedEnv noVar{"SLOPESHIFT_TEST_KEY", nullptr};
    ScopedEnv xdg{"XDG_CONFIG_HOME", (folder / "config").c_str()};
    ScopedEnv home{"HOME", (folder / "home").c_str()};
    LogCapture log;

    void WriteFile(const std::string& text, mode_t mode) {
        std::filesystem::create_directories(file.parent_path());
        TempFolder::Write(file, text);
        // Set explicitly, since the mode of a new file depends on the umask.
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    }
};

TEST_F(SecretsTest, APrivateFileIsReadAndTheEnvironmentWins) {
    WriteFile(R"({"TEST_KEY": "from file", "NUMBER": 5})", 0600);
    EXPECT_EQ(Secrets::Get("TEST_KEY"), "from file");
    EXPECT_EQ(Secrets::Get("NUMBER"), "");  // not a text
    EXPECT_EQ(Secrets::Get("MISSING"), "");
    ScopedEnv var("SLOPESHIFT_TEST_KEY", "from env");
    EXPECT_EQ(Secrets::Get("TEST_KEY"), "from env");
    EXPECT_EQ(log.entries().size(), 0u);
}

// Files that must not be used: each reads as not configured, never throws, and the warning names
// the file and the reason once, without the value.
TEST_F(SecretsTest, AFileOthersCanReadOrThatIsNoFileIsRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        mode_t mode;  // 0: a folder where the file should be
        const char* reason;
    };
    for (const Case& c : {Case{"world-readable", 0644, "readable by other users (mode 0644)"},
                          Case{"group-readable", 0640, "readable by other users (mode 0640)"},
                          Case{"folder", 0, "not a regular file"}}) {
        SCOPED_TRACE(c.name);
        // The case before leaves a file where the folder case needs a folder.
        std::filesystem::remove_all(folder / "config");
        log.Clear();
        if (c.mode) WriteFile(R"({"TEST_KEY": "s3cr3t-value"})", c.mode);
        else std::filesystem::create_directories(file);
        // Asked twice, to show that the second refusal adds no warning.
        EXPECT_EQ(Secrets::Get("TEST_KEY"), "");
        EXPECT_EQ(Secrets::Get("TEST_KEY"), "");
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "s3cr3t"));
    }
}

TEST_F(SecretsTest, ARelativeConfigHomeIsIgnored) {
    const auto homeFile = folder / "home/.config/slopeshift/secrets.json";
    std::filesystem::create_directories(homeFile.parent_path());
    TempFolder::Write(homeFile, R"({"TEST_KEY": "from home"})");
    ::chmod(homeFile.c_str(), 0600);
    // Replaces the fixture's absolute path for this test, so the lookup falls back to .config
    // under HOME.
    ScopedEnv relative("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(Secrets::Get("TEST_KEY"), "from home");
}

}  // namespace
