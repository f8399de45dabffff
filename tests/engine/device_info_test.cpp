/*
 * Checks SHA-256 against known digests, then the device readings against a temporary tree of
 * system files, and last against the real machine. The fixture points SystemFiles at its own
 * folder, so a test writes the files a reading needs and may rewrite one between two calls to see
 * the reading change. The root and the application identifier are shared by the whole process,
 * which is why TearDown resets both before other tests read them.
 */
#include "engine/platform/device_info.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/common/log.h"
#include "engine/common/sha256.h"
#include "engine/platform/app_info.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_files.h"
#include "temp_folder.h"

using namespace engine;

namespace {

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(Sha256::Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 is exactly 15625 blocks of 64 bytes, so here the padding takes up a whole block of
    // its own.
    EXPECT_EQ(Sha256::Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, PiecewiseUpdatesMatchOneUpdate) {
    std::string text;
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>(i * 7));
    Sha256 pieces;
    // The steps run 1, 3, 7, 15, 31, 63, 60, 54 and so on, so the pieces end at many different
    // offsets within a 64-byte block. For the last piece, substr clips the step to what is left of
    // the 300 bytes.
    for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 % 67 + 1)
        pieces.Update(std::string_view(text).substr(at, step));
    Sha256 whole;
    whole.Update(text);
    EXPECT_EQ(pieces.Finish(), whole.Finish());
}

// A stand-in system tree, so that each reading is checked against known files.
class DeviceInfoTest : public ::testing::Test {
public:
    TempFolder root;
    void SetUp() override { SystemFiles::SetRoot(root.path()); }
    void TearDown() override {
        SystemFiles::SetRoot({});
        AppInfo::SetIdentifier(AppInfo::kDefaultIdentifier);
    }
    // Creates the parent folders first, so a test can name a deep path directly.
    void File(const std::string& path, const std::string& text) {
        auto full = root / path;
        std::filesystem::create_directories(full.parent_path());
        TempFolder::Write(full, text);
    }
};

TEST_F(DeviceInfoTest, IdentifierIsStableAndDoesNotRevealTheMachineId) {
    const std::string machineId = "4f1c2a9be0d34e6f8a7b6c5d4e3f2a10";
    File("etc/machine-id", machineId + "\n");
    const std::string id = DeviceInfo::DeviceIdentifier();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{64}"))) << id;
    EXPECT_EQ(DeviceInfo::DeviceIdentifier(), id);
    // The file ends in a newline but the bare id is passed here, so the reading has to trim it.
    // The application id is spelled out on purpose: changing the default would change the
    // identifier of each device, and this line would then fail.
    EXPECT_EQ(id, DeviceInfo::DeriveIdentifier(machineId, "com.zorvan.slopeshift"));
    EXPECT_EQ(id.find(machineId), std::string::npos);
    EXPECT_NE(id, Sha256::Hex(machineId));  // the application id is part of it

    AppInfo::SetIdentifier("com.example.other");
    EXPECT_NE(DeviceInfo::DeviceIdentifier(), id);
    AppInfo::SetIdentifier(AppInfo::kDefaultIdentifier);
    File("etc/machine-id", "0000000000000000000000000000000a\n");
    EXPECT_NE(DeviceInfo::DeviceIdentifier(), id);
    // Both pairs join to "abc", so hashing a plain concatenation of the two parts would make them
    // collide.
    EXPECT_NE(DeviceInfo::DeriveIdentifier("ab", "c"), DeviceInfo::DeriveIdentifier("a", "bc"));
}

TEST_F(DeviceInfoTest, WithoutAMachineIdTheHostNameStandsIn) {
    File("var/lib/dbus/machine-id", "\n");  // blank: not an id
    File("etc/hostname", "garage-pc\n");
    const std::string id = DeviceInfo::DeviceIdentifier();
    // The "host:" prefix keeps a machine named abc from getting the same identifier as one whose
    // machine id is abc.
    EXPECT_EQ(id, DeviceInfo::DeriveIdentifier("host:garage-pc", AppInfo::Identifier()));
    // The host name file is still there, so this also shows that a real machine id takes
    // precedence over it.
    File("var/lib/dbus/machine-id", "abc\n");
    EXPECT_EQ(DeviceInfo::DeviceIdentifier(), DeviceInfo::DeriveIdentifier("abc", AppInfo::Identifier()));
}

TEST_F(DeviceInfoTest, ReadsModelSystemMemoryAndProcessorFromTheSystemFiles) {
    File("sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 9\n");
    File("etc/os-release",
         "# comment\nNAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n");
    File("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    File("proc/meminfo", "MemTotal:       16318504 kB\nMemFree:         1234 kB\n");
    File("proc/cpuinfo",
         "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\ncpu MHz\t\t: "
         "1696.493\n\n"
         "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\ncpu MHz\t\t: 2800.000\n");
    EXPECT_EQ(DeviceInfo::Model(), "ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(DeviceInfo::OperatingSystemName(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(DeviceInfo::OperatingSystemVersion(), "6.1.0-18-amd64");
    EXPECT_EQ(DeviceInfo::OperatingSystem(), "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64)");
    // 16318504 / 1024 is about 15936.04, reported as a whole number.
    EXPECT_EQ(DeviceInfo::MemoryMB(), 15936);  // 16318504 kB
    EXPECT_EQ(DeviceInfo::ProcessorType(), "Intel(R) Core(TM) i7-1165G7 @ 2.80GHz");
    EXPECT_EQ(DeviceInfo::ProcessorFrequencyMHz(), 1696);  // the first processor's clock
    // cpufreq files hold kHz, so 4700000 becomes 4700 MHz and replaces the momentary clock read
    // from cpuinfo.
    File("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4700000\n");
    EXPECT_EQ(DeviceInfo::ProcessorFrequencyMHz(), 4700);  // the rated maximum, when known
}

TEST_F(DeviceInfoTest, BoardsAndMissingFilesHaveFallbacks) {
    // The text has 30 characters; the explicit length of 31 keeps the NUL that ends device-tree
    // strings. The expected model below has none, so the reading must strip it.
    File("proc/device-tree/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    File("proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 108.00\nHardware\t: BCM2835\n");
    EXPECT_EQ(DeviceInfo::Model(), "Raspberry Pi 4 Model B Rev 1.4");
    // There is no "model name" line, so the "Hardware" line answers. BogoMIPS must not pass for a
    // clock, hence the frequency of 0 for unknown.
    EXPECT_EQ(DeviceInfo::ProcessorType(), "BCM2835");
    EXPECT_EQ(DeviceInfo::ProcessorFrequencyMHz(), 0);
    std::filesystem::remove_all(root / "proc/device-tree");
    EXPECT_EQ(DeviceInfo::Model(), "Unknown");
    // No meminfo: the kernel's page count answers.
    EXPECT_GT(DeviceInfo::MemoryMB(), 0);
    EXPECT_FALSE(DeviceInfo::OperatingSystemName().empty());
}

TEST(DeviceInfoParseTest, OsReleaseQuotingAndEscapes) {
    // One line for each form: single quotes, double quotes with escaped quote and dollar, no
    // quotes, and blanks around the entry. The comment and the line without an equals sign must be
    // skipped.
    auto v = DeviceInfo::ParseOsRelease(
        "NAME='Fedora Linux'\nPRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\"\nID=fedora\n  VERSION_ID=39  \n#X=1\nbroken\n");
    EXPECT_EQ(v["NAME"], "Fedora Linux");
    EXPECT_EQ(v["PRETTY_NAME"], "Say \"hi\" $HOME");
    EXPECT_EQ(v["ID"], "fedora");
    EXPECT_EQ(v["VERSION_ID"], "39");
    // Looked up with count, since [] on a standard map would add the missing key and spoil the
    // size check that follows.
    EXPECT_EQ(v.count("#X"), 0u);
    EXPECT_EQ(v.size(), 4u);
}

TEST(DeviceInfoLiveTest, ThisMachineReportsPlausibleFigures) {
    EXPECT_GT(DeviceInfo::MemoryMB(), 0);
    EXPECT_GE(DeviceInfo::ProcessorCount(), 1);
    EXPECT_FALSE(DeviceInfo::ProcessorType().empty());
    Screen::SetSize(720, 1560);
    EXPECT_EQ(DeviceInfo::ScreenWidth(), 720);
    EXPECT_EQ(DeviceInfo::ScreenHeight(), 1560);
    // The screen size is shared by the whole process, so the test leaves 624 x 1344 behind instead
    // of its own figures.
    Screen::SetSize(624, 1344);
}

}  // namespace
