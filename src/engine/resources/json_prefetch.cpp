#include "engine/resources/json_prefetch.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/reflection/json_parse.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxFiles = 96;  // a level and what it names is a few dozen files
constexpr int kMaxDepth = 4;      // map -> element -> its mesh or material -> texture asset

// Strings in a document that could name a resource: short, no spaces, no way up the tree.
void CollectNames(const Json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (!s.empty() && s.size() < 160 && s.find_first_of(" \t\n\\:") == std::string::npos &&
            s.find("..") == std::string::npos && s.front() != '/')
            out.push_back(s);
    } else if (value.is_structured()) {
        for (const auto& item : value) CollectNames(item, out);
    }
}

}  // namespace

JsonPrefetch& JsonPrefetch::Get() {
    static JsonPrefetch prefetch;
    return prefetch;
}

void JsonPrefetch::Start(const std::string& root, std::string_view path) {
    uint64_t generation;
    auto stale = std::make_shared<std::map<std::string, Json, std::less<>>>();
    {
        std::lock_guard lock(_mutex);
        stale->swap(_fetched);
        _toBuild.clear();
        _complete = false;
        generation = ++_generation;
    }
    // What the last fetch left unbuilt can be a large parsed tree: freed on the worker, not here.
    _worker.Post([this, root, path = std::string(path), generation, stale]() mutable {
        stale.reset();
        Fetch(root, path, generation);
    });
}

bool JsonPrefetch::Take(const std::string& file, Json& doc) {
    std::lock_guard lock(_mutex);
    auto it = _fetched.find(file);
    if (it == _fetched.end()) return false;
    doc = std::move(it->second);
    _fetched.erase(it);
    return true;
}

bool JsonPrefetch::NextToBuild(std::string& path) {
    std::lock_guard lock(_mutex);
    if (!_complete || _toBuild.empty()) return false;
    path = std::move(_toBuild.back());
    _toBuild.pop_back();
    return true;
}

void JsonPrefetch::Clear() {
    std::lock_guard lock(_mutex);
    _fetched.clear();
    _toBuild.clear();
    _complete = false;
    ++_generation;
}

void JsonPrefetch::Fetch(const std::string& root, const std::string& path, uint64_t generation) {
    std::set<std::string> seen{path};
    std::deque<std::pair<std::string, int>> todo{{path, 0}};
    size_t files = 0;
    while (!todo.empty() && files < kMaxFiles) {
        auto [name, depth] = todo.front();
        todo.pop_front();
        fs::path file = fs::path(root) / name;
        file += ".json";
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        Json doc;
        std::string error;
        if (!ParseJsonFile(file.string(), doc, error)) continue;  // the load reports it itself
        ++files;
        if (depth < kMaxDepth) {
            std::vector<std::string> names;
            CollectNames(doc, names);
            for (auto& n : names)
                if (seen.insert(n).second) todo.emplace_back(std::move(n), depth + 1);
        }
        std::lock_guard lock(_mutex);
        if (generation != _generation) return;
        _fetched.emplace(file.string(), std::move(doc));
        _toBuild.push_back(name);
    }
    std::lock_guard lock(_mutex);
    if (generation == _generation) _complete = true;
}

}  // namespace engine
