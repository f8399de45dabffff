#pragma once
// A throw-away resources folder for tests: files written into it, the resource root pointed at it
// while the fixture lives.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/resources.h"

class TempResources {
public:
    TempResources() {
        _previous = engine::Resources::Root();
        _dir = std::filesystem::temp_directory_path() /
               ("slopeshift-res-" + std::to_string(::getpid()) + "-" + std::to_string(_counter++));
        std::filesystem::create_directories(_dir);
        engine::Resources::SetRoot(_dir.string());
    }
    ~TempResources() {
        engine::Resources::SetRoot(_previous);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    void Write(const std::string& path, const std::string& text) {
        auto file = _dir / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::string File(const std::string& path) const { return (_dir / path).string(); }

private:
    static inline int _counter = 0;
    std::filesystem::path _dir;
    std::string _previous;
};
