/*
 * Maps absolute system paths below a replaceable root and reads them as text; ReadLine builds on
 * Read and Trim, and the root is process-wide state, to be set before the reads it should affect.
 */
#include "engine/platform/system_files.h"

#include <fstream>
#include <iterator>

namespace engine {
namespace {
std::filesystem::path& RootSlot() {
    static std::filesystem::path root = "/";
    return root;
}
}  // namespace

void SystemFiles::SetRoot(std::filesystem::path root) { RootSlot() = root.empty() ? "/" : std::move(root); }

const std::filesystem::path& SystemFiles::Root() { return RootSlot(); }

std::optional<std::string> SystemFiles::Read(const std::string& path) {
    // The leading "/" must go, since joining an absolute path would discard the root:
    // "/etc/os-release" under "/tmp/t" becomes "/tmp/t/etc/os-release".
    std::filesystem::path full = RootSlot() / std::filesystem::path(path).relative_path();
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    // /proc files report size 0: read until the end rather than by size.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::string> SystemFiles::ReadLine(const std::string& path) {
    auto text = Read(path);
    if (!text) return std::nullopt;
    // Without a line break find returns npos and substr takes the whole text.
    std::string line = Trim(std::string_view(*text).substr(0, text->find('\n')));
    if (line.empty()) return std::nullopt;
    return line;
}

std::string Trim(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    size_t begin = text.find_first_not_of(space);
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(space);
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace engine
