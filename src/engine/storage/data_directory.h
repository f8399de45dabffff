#pragma once
// The folder that holds the player's files (the save store): `--data-dir` when given, else
// $XDG_DATA_HOME/slopeshift, else ~/.local/share/slopeshift.
#include <filesystem>
#include <string>

namespace engine {

class DataDirectory {
public:
    // The folder from `--data-dir`; an empty path goes back to the environment's folder.
    static void SetOverride(std::filesystem::path folder);
    // Where the files live, resolved from the override and the environment at each call.
    static std::filesystem::path Path();
    // Creates `folder` and any missing parent with owner-only permissions (0700). False, with the
    // reason in `error`, when it cannot be made or is not a folder.
    static bool Ensure(const std::filesystem::path& folder, std::string* error = nullptr);
};

}  // namespace engine
