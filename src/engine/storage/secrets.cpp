#include "engine/storage/secrets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

std::string Secrets::Get(std::string_view name) {
    std::string var = "SLOPESHIFT_" + std::string(name);
    if (const char* v = std::getenv(var.c_str()); v && *v) return v;
    std::filesystem::path dir;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) dir = x;
    else if (const char* h = std::getenv("HOME"); h && *h) dir = std::filesystem::path(h) / ".config";
    else return {};
    std::ifstream in(dir / "slopeshift" / "secrets.json");
    if (!in) return {};
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) return {};
    auto it = doc.find(std::string(name));
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace engine
