#include "engine/platform/app_info.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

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
// exits at once so the opener never becomes our zombie. A close-on-exec pipe carries the errno
// of a failed exec back from the opener's process, so an opener that cannot start is a failure.
bool Spawn(const std::string& url) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        pid_t opener = fork();
        if (opener == 0) {
            setsid();
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp(argv[0], argv);
            int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // End of the pipe without a word: the exec succeeded (or the opener's process never began,
    // which the intermediate child's exit status says).
    int error = 0;
    ssize_t n;
    do { n = read(report[0], &error, sizeof error); } while (n < 0 && errno == EINTR);
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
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
    std::string_view host =
        authority.substr(authority.find('@') == std::string_view::npos ? 0 : authority.find('@') + 1);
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
