#pragma once
// Reading JSON text from files the game does not control (resources, scenarios, stored values):
// never throws, refuses nesting deeper than a limit before anything recurses into it, and says
// where a fault is (line and column) and why.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deeper than this, a value is refused: nothing the game reads nests more than a few levels, and
// copying, dumping or comparing a value recurses once per level.
constexpr int kMaxJsonDepth = 64;

// Parses `text` into `out`. On failure returns false with `error` as
// "<source>:<line>:<column>: <reason>" (the position when one is known), or
// "line <line>, column <column>: <reason>" when `source` is empty.
bool ParseJsonText(std::string_view text, const std::string& source, nlohmann::json& out, std::string& error,
                   int maxDepth = kMaxJsonDepth);

// Reads the whole file and parses it; a file that cannot be read is an error like any other.
bool ParseJsonFile(const std::string& file, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);

// A short description of a value for an error message: never more than about 40 characters and
// never a walk over the whole value.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
