#pragma once
// A throw-away resources folder for tests: files written into it, the resource root pointed at it
// while the fixture lives, the previous root restored afterwards.
#include <filesystem>
#include <string>

#include "engine/resources/resources.h"
#include "temp_folder.h"

class TempResources {
public:
    TempResources() : _previous(engine::Resources::Root()) { engine::Resources::SetRoot(_folder.path().string()); }
    ~TempResources() { engine::Resources::SetRoot(_previous); }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    // `path` is a resource path with its extension ("Maps/Map0.json").
    void Write(const std::string& path, const std::string& text) const {
        auto file = _folder / path;
        std::filesystem::create_directories(file.parent_path());
        TempFolder::Write(file, text);
    }
    void Remove(const std::string& path) const { std::filesystem::remove(_folder / path); }
    std::string File(const std::string& path) const { return (_folder / path).string(); }

private:
    TempFolder _folder;  // destroyed after the root is restored
    std::string _previous;
};
