#pragma once
// Reads the operating system's information files (/etc, /proc, /sys) below a root folder that tests
// point at a fixture tree; "/" otherwise.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class SystemFiles {
public:
    static void SetRoot(std::filesystem::path root);  // empty: back to "/"
    static const std::filesystem::path& Root();
    // Whole text of `path` ("/etc/os-release") under the root; nothing when it cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    // First line of the file with surrounding white space removed; nothing when missing or blank.
    static std::optional<std::string> ReadLine(const std::string& path);
};

std::string Trim(std::string_view text);

}  // namespace engine
