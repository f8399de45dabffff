/*
 * Describes the machine by reading Linux system files, with system calls or fixed values as
 * fallbacks when a file is missing or lacks the field. The parsers take text rather than paths, so
 * they work without the real files. Nothing is cached: each query reads its source again.
 */
#include "engine/platform/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "engine/common/log.h"
#include "engine/common/sha256.h"
#include "engine/platform/app_info.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_files.h"

namespace engine {
namespace {
// Tries the machine id files in order, then the host name. The "host:" prefix marks an identifier
// input that came from the fallback.
std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (auto id = SystemFiles::ReadLine(path)) return *id;
    // Static, so the warning appears once per process however often the identifier is asked for.
    static bool warned = false;
    if (!warned) Log::Warning("no machine id readable: the device identifier is derived from the host name");
    warned = true;
    if (auto name = SystemFiles::ReadLine("/etc/hostname")) return "host:" + *name;
    // The zeroed buffer and the byte held back keep the name terminated even if it is cut short;
    // if the call fails, the result is just "host:".
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return std::string("host:") + name;
}

// Values after "key:" in /proc/cpuinfo style text, first occurrence.
std::string Field(std::string_view text, std::string_view key) {
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The whole trimmed key must match, so "model" does not find "model name". Splitting at
        // the first colon keeps later colons in the value.
        if (Trim(std::string_view(line).substr(0, colon)) == key) return Trim(std::string_view(line).substr(colon + 1));
    }
    return {};
}
}  // namespace

std::string DeviceInfo::DeriveIdentifier(std::string_view machineId, std::string_view applicationId) {
    // The separator keeps ("ab","c") and ("a","bc") apart.
    return Sha256::Hex(std::string(machineId) + '\n' + std::string(applicationId));
}

// Depends on the application identifier as well, so calling AppInfo::SetIdentifier changes later
// results.
std::string DeviceInfo::DeviceIdentifier() { return DeriveIdentifier(MachineId(), AppInfo::Identifier()); }

std::string DeviceInfo::Model() {
    for (const char* path : {"/sys/class/dmi/id/product_name", "/proc/device-tree/model"}) {
        if (auto text = SystemFiles::Read(path)) {
            std::string model = Trim(std::string_view(text->c_str()));  // device-tree strings end in NUL
            // A file that exists but holds only blanks counts as missing, and the next path is
            // tried.
            if (!model.empty()) return model;
        }
    }
    return "Unknown";
}

// Reads KEY=value lines, skipping blanks, comments and lines without "=". A key that appears twice
// keeps its last value.
std::map<std::string, std::string> DeviceInfo::ParseOsRelease(std::string_view text) {
    std::map<std::string, std::string> values;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string value;
        std::string_view raw = std::string_view(line).substr(eq + 1);
        // Zero means unquoted: the value then runs to the end of the line and quotes inside it are
        // kept.
        char quote = !raw.empty() && (raw[0] == '"' || raw[0] == '\'') ? raw[0] : 0;
        for (size_t i = quote ? 1 : 0; i < raw.size(); ++i) {
            if (quote && raw[i] == quote) break;
            // Only double quotes honour backslash escapes: "a\"b" gives a"b, while in single
            // quotes the backslash stays. The bound check keeps a trailing backslash as a plain
            // character.
            if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value.push_back(raw[i]);
        }
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// Both keys are tried in one file before the next file, so NAME from /etc wins over PRETTY_NAME
// from /usr/lib.
std::string DeviceInfo::OperatingSystemName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (auto text = SystemFiles::Read(path)) {
            auto values = ParseOsRelease(*text);
            for (const char* key : {"PRETTY_NAME", "NAME"})
                if (auto it = values.find(key); it != values.end() && !it->second.empty()) return it->second;
        }
    }
    utsname u{};
    return uname(&u) == 0 ? u.sysname : "Linux";
}

std::string DeviceInfo::OperatingSystemVersion() {
    if (auto release = SystemFiles::ReadLine("/proc/sys/kernel/osrelease")) return *release;
    utsname u{};
    return uname(&u) == 0 ? u.release : "";
}

// A name X with release 6.1.0 gives "X (Linux 6.1.0)"; without a release the name stands alone.
std::string DeviceInfo::OperatingSystem() {
    std::string version = OperatingSystemVersion();
    return OperatingSystemName() + (version.empty() ? "" : " (Linux " + version + ")");
}

int DeviceInfo::MemoryMB() {
    if (auto text = SystemFiles::Read("/proc/meminfo")) {
        std::string total = Field(*text, "MemTotal");  // "16318504 kB"
        // Parsing stops at the space before the unit, and the division rounds down: 16318504 kB
        // gives 15936 MB.
        if (!total.empty()) return static_cast<int>(std::strtoll(total.c_str(), nullptr, 10) / 1024);
    }
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, as the byte count can exceed a 32-bit long: 4194304 pages of
    // 4096 bytes give 16384 MB. Zero means unknown.
    return pages > 0 && size > 0 ? static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024)) : 0;
}

int DeviceInfo::ProcessorCount() {
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) return static_cast<int>(online);
    // hardware_concurrency may return 0 when it cannot tell, so at least one processor is
    // reported.
    return std::max(1u, std::thread::hardware_concurrency());
}

DeviceInfo::CpuInfo DeviceInfo::ParseCpuInfo(std::string_view text) {
    CpuInfo info;
    // x86 names the processor "model name"; ARM boards "Hardware" or "Processor".
    for (const char* key : {"model name", "Hardware", "Processor", "cpu model"}) {
        // Each key searches the whole text before the next is tried, so the order of the list
        // decides, not the order of lines.
        info.description = Field(text, key);
        if (!info.description.empty()) break;
    }
    std::string mhz = Field(text, "cpu MHz");
    // Rounded, not cut: "2399.998" gives 2400.
    if (!mhz.empty()) info.frequencyMHz = static_cast<int>(std::lround(std::strtod(mhz.c_str(), nullptr)));
    return info;
}

int DeviceInfo::ProcessorFrequencyMHz() {
    // The rated maximum when the kernel exposes it; /proc/cpuinfo shows the current clock.
    if (auto khz = SystemFiles::ReadLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
        long long value = std::strtoll(khz->c_str(), nullptr, 10);
        // The file is in kHz; adding 500 rounds to the nearest MHz, so 2399998 gives 2400. Zero or
        // unparsable text falls through to /proc/cpuinfo.
        if (value > 0) return static_cast<int>((value + 500) / 1000);
    }
    return ParseCpuInfo(SystemFiles::Read("/proc/cpuinfo").value_or("")).frequencyMHz;
}

std::string DeviceInfo::ProcessorType() {
    std::string description = ParseCpuInfo(SystemFiles::Read("/proc/cpuinfo").value_or("")).description;
    if (!description.empty()) return description;
    utsname u{};
    // Without a processor name, the machine's architecture, such as "x86_64", is reported.
    return uname(&u) == 0 ? u.machine : "Unknown";
}

int DeviceInfo::ScreenWidth() { return Screen::width(); }
int DeviceInfo::ScreenHeight() { return Screen::height(); }

}  // namespace engine
