/*
 * Turns a file name from a scenario into a path under one root folder, or refuses it with a
 * reason. Allows judges the text alone and touches no disk, so it can run early; Resolve repeats
 * it, has Ensure make the root once, then checks where the path really leads.
 */
#include "app/scenario/output_folder.h"

#include <stdlib.h>

#include <system_error>

namespace scenario {

bool OutputFolder::Allows(const std::string& name, std::string& why) {
    std::filesystem::path p(name);
    if (name.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        why = "\"" + name + "\" is not a path inside the output folder (--output)";
        return false;
    }
    // Folds ".." as text: "a/../b.png" becomes "b.png" and passes, "a/../../b.png" becomes
    // "../b.png" and is refused.
    std::filesystem::path normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == ".." || normal == ".") {
        why = "\"" + name + "\" leaves the output folder (--output)";
        return false;
    }
    return true;
}

bool OutputFolder::Ensure(std::string& why) {
    if (_ready) return true;
    std::error_code ec;
    if (_root.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "slopeshift-output-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in `pattern`, which is then the root.
        if (ec || !::mkdtemp(pattern.data())) {
            why = "cannot make a temporary output folder";
            return false;
        }
        _root = pattern;
    } else {
        std::filesystem::create_directories(_root, ec);
        // Asks for the result, not for the creation: an existing folder is fine, a plain file of
        // that name is not.
        if (!std::filesystem::is_directory(_root, ec)) {
            why = "the output folder " + _root.string() + " cannot be made";
            return false;
        }
    }
    // Resolve compares real paths, so links in the root itself must be followed too, or files
    // inside would seem to lie outside.
    _root = std::filesystem::canonical(_root, ec);
    if (ec) {
        why = "the output folder cannot be resolved: " + ec.message();
        return false;
    }
    _ready = true;
    return true;
}

std::optional<std::filesystem::path> OutputFolder::Resolve(const std::string& name, std::string& why) {
    if (!Allows(name, why) || !Ensure(why)) return std::nullopt;
    std::filesystem::path target = (_root / name).lexically_normal();
    std::error_code ec;
    // A link inside the folder may point anywhere: the real place must still be inside (checked
    // before any folder is made on the way).
    std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
    // A file that does not exist yet is no error: only the existing part of the path is resolved.
    if (ec) {
        why = "\"" + name + "\" cannot be resolved: " + ec.message();
        return std::nullopt;
    }
    // With root "/out", "/out/a/b.png" gives "a/b.png", while "/etc/b.png" gives "../etc/b.png"
    // and is refused.
    auto rel = real.lexically_relative(_root);
    if (rel.empty() || *rel.begin() == "..") {
        why = "\"" + name + "\" leads out of the output folder " + _root.string();
        return std::nullopt;
    }
    std::filesystem::create_directories(real.parent_path(), ec);
    return real;
}

}  // namespace scenario
