#pragma once
// The one folder that files named inside a scenario or replay (screenshots) are written under.
// Those files travel between players, so a name in them is outside input: an absolute path, or
// one that climbs out of the folder (by "..", or through a link inside it), is refused.
#include <filesystem>
#include <optional>
#include <string>

namespace scenario {

class OutputFolder {
public:
    // `root` empty: a new temporary folder, made the first time a file is written.
    explicit OutputFolder(std::filesystem::path root = {}) : _root(std::move(root)) {}

    // Whether `name` stays under the folder as written (checked before the run starts).
    static bool Allows(const std::string& name, std::string& why);
    // Where `name` is written: the folder (made when missing) joined with it, its parent folders
    // made. Null with `why` when the name is refused or the folder cannot be made.
    std::optional<std::filesystem::path> Resolve(const std::string& name, std::string& why);
    // The folder; empty until it exists when it is a temporary one.
    const std::filesystem::path& root() const { return _root; }

private:
    bool Ensure(std::string& why);

    std::filesystem::path _root;
    bool _ready = false;
};

}  // namespace scenario
