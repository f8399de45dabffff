#pragma once
// What the application knows about itself: version, identifier, product and installer names,
// the system language, reachability, and opening addresses in the system browser.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/network_reachability.h"
#include "engine/platform/system_language.h"

namespace engine {

class AppInfo {
public:
    static constexpr const char* kDefaultIdentifier = "com.zorvan.slopeshift";

    // The project version the build was made from ("0.1.0").
    static std::string Version();
    // The application identifier (a setting; the device identifier is derived from it).
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
    static std::string ProductName();
    // The store that installed the application; empty when none did (a build run from its folder).
    static const std::string& InstallerName();
    static void SetInstallerName(std::string name);

    static SystemLanguage Language() { return CurrentSystemLanguage(); }
    static NetworkReachability Reachability() { return Network::Reachability(); }

    // Opens an http or https address in the system browser. Any other scheme, a missing host,
    // spaces or control characters are refused (false, with a warning). While recording (the
    // default, for headless runs and tests) the address is kept in OpenedURLs instead.
    static bool OpenURL(std::string_view url);
    static bool IsOpenableURL(std::string_view url);
    static void SetRecordOpenedURLs(bool record);
    static const std::vector<std::string>& OpenedURLs();
    static void ClearOpenedURLs();
};

}  // namespace engine
