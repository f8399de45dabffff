/*
 * Decides which folder holds the player's files and creates it on request. An override wins over
 * the environment, and Path() only computes a name, so Ensure() has to run before files are opened
 * there.
 */
#include "engine/storage/data_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {
std::filesystem::path& OverrideSlot() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path HomeFolder() {
    // An empty HOME counts as unset and falls through to the user database, then to the working
    // directory.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}
}  // namespace

void DataDirectory::SetOverride(std::filesystem::path folder) { OverrideSlot() = std::move(folder); }

std::filesystem::path DataDirectory::Path() {
    // The override is used as given, without the slopeshift subfolder that the other choices
    // append.
    if (!OverrideSlot().empty()) return OverrideSlot();
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "slopeshift";
    return HomeFolder() / ".local" / "share" / "slopeshift";
}

bool DataDirectory::Ensure(const std::filesystem::path& folder, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Walk down from the first existing ancestor, making each missing level ourselves so that
    // every folder we create is private to the player.
    std::vector<std::filesystem::path> missing;
    std::filesystem::path p = folder.lexically_normal();
    if (!p.empty() && p.filename().empty()) p = p.parent_path();  // trailing slash
    std::error_code ec;
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        missing.push_back(p);
        // The root is its own parent, so without this check the walk would not end.
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the level meanwhile. If a plain
        // file has the name, the final directory check refuses it.
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return fail("cannot create folder " + it->string() + ": " + std::strerror(errno));
    }
    if (!std::filesystem::is_directory(folder, ec)) return fail(folder.string() + " is not a folder");
    return true;
}

}  // namespace engine
