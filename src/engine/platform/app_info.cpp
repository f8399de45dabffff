#include "engine/platform/app_info.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "engine/common/log.h"

#ifndef SLOPESHIFT_VERSION
#error "SLOPESHIFT_VERSION must be defined by the build"
#endif

namespace engine {
namespace {
struct Settings {
    std::string identifier = AppInfo::kDefaultIdentifier;
    std::string installer;
    bool record = true;
    std::vector<std::string> opened;
};
Settings& State() {
    static Settings settings;
    return settings;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The address as one printable log line: control characters shown as \xNN.
std::string Printable(std::string_view url) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : url.substr(0, 512)) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Starts the desktop's opener with an argument vector (no shell), detached: the intermediate child
// exits at once so the opener never becomes our zombie.
bool Spawn(const std::string& url) {
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

std::string AppInfo::Version() { return SLOPESHIFT_VERSION; }
const std::string& AppInfo::Identifier() { return State().identifier; }
void AppInfo::SetIdentifier(std::string identifier) {
    State().identifier = identifier.empty() ? kDefaultIdentifier : std::move(identifier);
}
std::string AppInfo::ProductName() { return "Slopeshift"; }
const std::string& AppInfo::InstallerName() { return State().installer; }
void AppInfo::SetInstallerName(std::string name) { State().installer = std::move(name); }

bool AppInfo::IsOpenableURL(std::string_view url) {
    size_t afterScheme;
    if (StartsWithNoCase(url, "https://")) afterScheme = 8;
    else if (StartsWithNoCase(url, "http://")) afterScheme = 7;
    else return false;
    if (url.size() > 4096) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow: "http://", "http:///x" and "https://?q" are not addresses.
    size_t hostEnd = url.find_first_of("/?#", afterScheme);
    std::string_view authority = url.substr(afterScheme, hostEnd - afterScheme);
    std::string_view host = authority.substr(authority.find('@') == std::string_view::npos ? 0 : authority.find('@') + 1);
    return !host.empty() && host[0] != ':';
}

bool AppInfo::OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("OpenURL refused \"" + Printable(url) + "\": only http and https addresses are opened");
        return false;
    }
    Settings& s = State();
    if (s.record) {
        s.opened.emplace_back(url);
        return true;
    }
    if (!Spawn(std::string(url))) {
        Log::Warning("OpenURL could not start the system browser for " + std::string(url));
        return false;
    }
    return true;
}

void AppInfo::SetRecordOpenedURLs(bool record) { State().record = record; }
const std::vector<std::string>& AppInfo::OpenedURLs() { return State().opened; }
void AppInfo::ClearOpenedURLs() { State().opened.clear(); }

}  // namespace engine
