/*
 * Checks the app's identity strings, the opening of web addresses and the network reachability
 * answer. The identifier, the record of opened addresses, the system files root and the
 * reachability override are static and shared by the whole process, so a test that changes one
 * puts it back before it ends. Address tests either read back what was recorded, or switch
 * recording off and let a small script named xdg-open be found through PATH. Network tests pass
 * route tables in as text, or point the root at a folder that does not exist.
 */
#include "engine/platform/app_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/common/log.h"
#include "engine/platform/system_files.h"
#include "scoped_env.h"
#include "temp_folder.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

TEST(AppInfoTest, VersionProductAndIdentifier) {
    EXPECT_EQ(AppInfo::Version(), SLOPESHIFT_VERSION);
    EXPECT_TRUE(std::regex_match(AppInfo::Version(), std::regex(R"(\d+\.\d+\.\d+)"))) << AppInfo::Version();
    EXPECT_EQ(AppInfo::ProductName(), "Slopeshift");
    EXPECT_EQ(AppInfo::Identifier(), "com.zorvan.slopeshift");
    AppInfo::SetIdentifier("com.example.other");
    EXPECT_EQ(AppInfo::Identifier(), "com.example.other");
    AppInfo::SetIdentifier("");  // an empty identifier would make every device id collide
    EXPECT_EQ(AppInfo::Identifier(), AppInfo::kDefaultIdentifier);
}

TEST(AppInfoTest, OpenURLRefusesEverythingButHttpAndHttpsAddresses) {
    // The record outlives a single test, so an address left by an earlier one would break the
    // empty check below.
    AppInfo::ClearOpenedURLs();
    LogCapture log;
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:player@example.com",
        "ftp://example.com/x",
        "xdg-open",
        "-https://example.com",
        "httpx://example.com",
        "https:example.com",
        "http:/example.com",
        "http://",
        "https:///path",
        "https://?q=1",
        "https://#top",
        "https://:443/",
        "https://exa mple.com",
        "https://example.com/\nsecond line",
        " https://example.com",
        "https://example.com/\x7f",
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(AppInfo::OpenURL(url));
    }
    EXPECT_TRUE(AppInfo::OpenedURLs().empty());
    // One warning for each refusal: 19 addresses in the table, 19 warnings.
    EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(std::size(refused)));

    for (const char* url : {"https://example.com/privacy", "HTTP://Example.com", "http://127.0.0.1:3000/v6?a=1&b=%20#x",
                            "https://user@host.example/"})
        EXPECT_TRUE(AppInfo::OpenURL(url)) << url;
    EXPECT_THAT(AppInfo::OpenedURLs(),
                ElementsAre("https://example.com/privacy", "HTTP://Example.com", "http://127.0.0.1:3000/v6?a=1&b=%20#x",
                            "https://user@host.example/"));
    AppInfo::ClearOpenedURLs();
}

TEST(AppInfoTest, OpenURLHandsTheAddressToTheOpenerAsOneArgumentWithoutAShell) {
    TempFolder folder;
    const auto out = folder / "args.txt";
    const auto opener = folder / "xdg-open";
    // The script writes the argument count and then each argument on its own line. It fills a .tmp
    // file and renames it, so args.txt appears complete and the wait below cannot read half of it.
    // mv is called by its full path because PATH will hold nothing but this folder.
    TempFolder::Write(opener,
                      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out.string() + ".tmp\"\n/bin/mv \"" +
                          out.string() + ".tmp\" \"" + out.string() + "\"\n");
    ::chmod(opener.c_str(), 0755);
    ScopedEnv path("PATH", folder.path().c_str());
    AppInfo::SetRecordOpenedURLs(false);
    // Shell syntax in the address would run a command if a shell ever saw it.
    const std::string url =
        "https://example.com/?q=$(/usr/bin/touch${IFS}" + (folder / "pwned").string() + ")&x=`id`;y|z";
    // The address has no literal space, since OpenURL refuses those; ${IFS} turns into one only
    // inside a shell.
    EXPECT_TRUE(AppInfo::OpenURL(url));
    AppInfo::SetRecordOpenedURLs(true);
    // The script runs in its own process and may finish after OpenURL returns, so poll for its
    // file, for 2000 x 10 ms = 20 s at most.
    for (int i = 0; i < 2000 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A count of 1 followed by the unchanged address shows that nothing was split at ; or | and
    // nothing was expanded.
    EXPECT_EQ(TempFolder::Read(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_TRUE(AppInfo::OpenedURLs().empty());  // opened, not recorded
}

TEST(AppInfoTest, OpenURLFailsWhenTheOpenerCannotStart) {
    TempFolder folder;
    LogCapture log;
    // While recording is on, an accepted address goes into the record and succeeds without needing
    // an opener, so the failure could not show.
    AppInfo::SetRecordOpenedURLs(false);
    {
        ScopedEnv path("PATH", folder.path().c_str());  // no opener on the path
        EXPECT_FALSE(AppInfo::OpenURL("https://example.com/"));
    }
    {
        TempFolder::Write(folder / "xdg-open", "#!/bin/sh\nexit 0\n");
        ::chmod((folder / "xdg-open").c_str(), 0644);  // there, but not executable
        ScopedEnv path("PATH", folder.path().c_str());
        EXPECT_FALSE(AppInfo::OpenURL("https://example.com/"));
    }
    AppInfo::SetRecordOpenedURLs(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not start"));
}

TEST(NetworkTest, DefaultRoutesAreReadFromTheKernelTables) {
    // A default route has both Destination and Mask zero, and the lowest bit of Flags says the
    // route is up. wlan0 has flags 0003 and counts; tun0 has 0200, without that bit. The last row
    // has too few columns and must be skipped without spoiling the others.
    const char* ipv4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"  // a local subnet only
        "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"  // never counts
        "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "tun0\t00000000\t00000000\t0200\t0\t0\t0\t00000000\t0\t0\t0\n"  // down
        "broken line\n";
    // Each row begins with the destination and its prefix length in hex, so a default route is all
    // zeros with length 00, while eth0's 40 is a /64 subnet. The flags stand just before the
    // interface name: eth1's 203 is wwan0's 3 plus the reject bit 200.
    const char* ipv6 =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "ffffffff 00000001 00000000 00200200 lo\n"  // the kernel's unreachable default
        "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "00000100 00000001 00000000 00000001 eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000002 00000000 00000003 wwan0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000002 00000000 00000203 eth1\n";  // reject route
    // Interfaces from the IPv4 table come first, then those from the IPv6 table.
    EXPECT_THAT(Network::DefaultRouteInterfaces(ipv4, ipv6), ElementsAre("wlan0", "wwan0"));
    EXPECT_TRUE(Network::DefaultRouteInterfaces("", "").empty());
    EXPECT_TRUE(Network::IsCarrierInterface("wwan0"));
    EXPECT_TRUE(Network::IsCarrierInterface("rmnet_data1"));
    EXPECT_FALSE(Network::IsCarrierInterface("wlan0"));
}

TEST(NetworkTest, NoDefaultRouteMeansNotReachable) {
    SystemFiles::SetRoot("/nonexistent-root");  // no route tables at all
    EXPECT_EQ(Network::QuerySystem(), NetworkReachability::NotReachable);
    SystemFiles::SetRoot({});
}

// The frame asks every frame: the system is asked at most once a second, off the caller's thread.
TEST(NetworkTest, TheAnswerIsCachedAndRefreshedInTheBackgroundAtMostOnceASecond) {
    // Fills the cache first, so that the very first query is not counted against the calls below.
    Network::Reachability();
    uint64_t before = Network::systemQueryCount();
    NetworkReachability first = Network::Reachability();
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(Network::Reachability(), first);
    EXPECT_LE(Network::systemQueryCount(), before + 1);  // one refresh if the cache just turned a second old

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // Read before the call that wakes the refresh, otherwise a quick refresh could already be
    // included and the wait would run out.
    uint64_t stale = Network::systemQueryCount();
    Network::Reachability();  // answers from the cache and wakes the refresh
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The count rises on another thread, so wait for it, but give up after 5 s rather than hang.
    while (Network::systemQueryCount() == stale && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Network::systemQueryCount(), stale + 1);
}

TEST(NetworkTest, OverrideWinsUntilCleared) {
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(AppInfo::Reachability(), NetworkReachability::NotReachable);
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(AppInfo::Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // The missing root is set before the override is cleared, so the next answer has to come from
    // a system without routes. The last override was the carrier network, so NotReachable cannot
    // be left over from it.
    SystemFiles::SetRoot("/nonexistent-root");
    Network::SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(AppInfo::Reachability(), NetworkReachability::NotReachable);
    SystemFiles::SetRoot({});
}

}  // namespace
