/*
 * Looks a value up in the environment first and, failing that, in a per-user JSON file, which is
 * opened, vetted and parsed again on each look-up that reaches it. A failure on the way ends as an
 * empty string, so only the log tells a refused file from a missing value. The one thing kept
 * between calls is the mutex-guarded set of warnings already given.
 */
#include "engine/storage/secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/common/log.h"

namespace engine {
namespace {

// Each refusal of the file is said once per run, not at every look-up.
void WarnOnce(const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        std::lock_guard lock(mutex);
        if (!said.insert(text).second) return;
    }
    Log::Warning(text);
}

// The file's text, or nothing when it is missing or may not be used (said once why).
std::optional<std::string> ReadPrivateFile(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from hanging when the path is a FIFO with no writer; the
    // regular-file check then refuses it. The checks use the descriptor, not the path, so what was
    // checked is what gets read.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;  // not configured, or not ours to read
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        WarnOnce("secrets file " + file.string() + " is not a regular file: not used");
    } else if (st.st_mode & (S_IRGRP | S_IROTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        WarnOnce("secrets file " + file.string() + " is readable by other users (mode " + mode +
                 "): not used; make it private with chmod 600 " + file.string());
    } else {
        text.emplace();
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
        // A read that fails midway drops the part already collected.
        if (n < 0) {
            WarnOnce("secrets file " + file.string() + " cannot be read: not used");
            text.reset();
        }
    }
    ::close(fd);
    return text;
}

}  // namespace

std::string Secrets::Get(std::string_view name) {
    std::string var = "SLOPESHIFT_" + std::string(name);
    // A variable set to an empty string counts as unset and falls through to the file.
    if (const char* v = std::getenv(var.c_str()); v && *v) return v;
    std::filesystem::path dir;
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') dir = x;
    else if (const char* h = std::getenv("HOME"); h && *h) dir = std::filesystem::path(h) / ".config";
    else return {};
    const std::filesystem::path file = dir / "slopeshift" / "secrets.json";
    auto text = ReadPrivateFile(file);
    if (!text) return {};
    // With exceptions off, malformed text yields a discarded value, which the object test below
    // turns away.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        WarnOnce("secrets file " + file.string() + " is not a JSON object: not used");
        return {};
    }
    auto it = doc.find(std::string(name));
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace engine
