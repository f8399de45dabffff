#pragma once
// A throw-away resources folder: files written into it, the resource root pointed at it while the
// fixture lives, the previous root restored afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources.h"

class TestResourceFolder {
public:
    TestResourceFolder() : _previous(engine::Resources::Root()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "slopeshift-res-XXXXXX").string();
        _dir = ::mkdtemp(pattern.data());
        engine::Resources::SetRoot(_dir.string());
    }
    ~TestResourceFolder() {
        engine::Resources::SetRoot(_previous);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    TestResourceFolder(const TestResourceFolder&) = delete;
    TestResourceFolder& operator=(const TestResourceFolder&) = delete;

    // `path` is a resource path with extension ("Maps/Map0.json").
    void Write(const std::string& path, const std::string& text) const {
        auto file = _dir / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void Remove(const std::string& path) const { std::filesystem::remove(_dir / path); }

private:
    std::string _previous;
    std::filesystem::path _dir;
};
