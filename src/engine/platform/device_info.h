#pragma once
// What the game reports about the machine it runs on: a stable identifier that does not reveal
// the machine id, the model, the operating system, memory, processors and the screen.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class DeviceInfo {
public:
    // SHA-256 of the machine id and the application identifier, as 64 hex digits: the same on
    // every run of this application on this machine, different for another application, and
    // not reversible to the machine id. Without a machine id the host name stands in (logged).
    static std::string DeviceIdentifier();
    static std::string DeriveIdentifier(std::string_view machineId, std::string_view applicationId);

    // The maker's product name (DMI, or the device tree on boards); "Unknown" when neither is readable.
    static std::string Model();
    static std::string OperatingSystemName();  // "Debian GNU/Linux 12 (bookworm)"
    static std::string OperatingSystemVersion();  // kernel release, "6.1.0-18-amd64"
    static std::string OperatingSystem();  // both, as one line
    static int MemoryMB();
    static int ProcessorCount();
    static int ProcessorFrequencyMHz();  // 0 when unknown
    static std::string ProcessorType();
    static int ScreenWidth();
    static int ScreenHeight();

    // KEY=value lines of an os-release file, with quotes and escapes removed.
    static std::map<std::string, std::string> ParseOsRelease(std::string_view text);
    struct CpuInfo {
        std::string description;
        int frequencyMHz = 0;
    };
    static CpuInfo ParseCpuInfo(std::string_view text);
};

}  // namespace engine
