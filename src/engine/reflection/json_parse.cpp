/*
 * Parses JSON text and turns failures into messages with a position. ParseJsonFile reads the file
 * and hands its text to ParseJsonText, which scans the nesting depth before the parser runs, then
 * converts the parser's byte offset or quoted number into a line and column. DescribeJson is
 * separate: it renders a value within a small budget for use in error messages.
 */
#include "engine/reflection/json_parse.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

struct Position {
    size_t line = 1, column = 1;
};

Position PositionOf(std::string_view text, size_t offset) {
    Position p;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string At(const std::string& source, Position p) {
    if (source.empty()) return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
    return source + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
}

// Offset of the first bracket that opens level maxDepth + 1, or npos. Brackets inside strings do
// not count; text that is not JSON at all is left for the parser to describe.
size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // With maxDepth 2, the text "[[[" returns 2, the offset of the third bracket.
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// nlohmann's messages start with "[json.exception.<kind>.<id>] " and, for parse errors, with
// "parse error at line L, column C: ": the position is given separately.
std::string Reason(const std::string& what) {
    std::string r = what;
    if (!r.empty() && r.front() == '[') {
        size_t close = r.find("] ");
        if (close != std::string::npos) r = r.substr(close + 2);
    }
    if (r.rfind("parse error", 0) == 0) {
        size_t column = r.find("column ");
        size_t colon = r.find(": ", column == std::string::npos ? 0 : column);
        if (colon != std::string::npos) r = r.substr(colon + 2);
    }
    return r;
}

// The budget is tested before each value, so the output can run past it by the last piece added
// and by closing brackets; DescribeJson does the final cut. Containers at depth 4 are shown only
// as "[...]" or "{...}".
void Bounded(const nlohmann::json& v, std::string& out, size_t budget, int depth) {
    if (out.size() > budget) return;
    if (v.is_array() || v.is_object()) {
        if (depth >= 4) {
            out += v.is_array() ? "[...]" : "{...}";
            return;
        }
        out += v.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (v.is_object()) out += nlohmann::json(it.key()).dump() + ":";
            Bounded(*it, out, budget, depth + 1);
        }
        out += v.is_array() ? ']' : '}';
        return;
    }
    if (v.is_string() && v.get_ref<const std::string&>().size() > budget) {
        out += nlohmann::json(v.get_ref<const std::string&>().substr(0, budget)).dump();
        return;
    }
    out += v.dump();
}

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& source, nlohmann::json& out, std::string& error,
                   int maxDepth) {
    if (size_t deep = TooDeepAt(text, maxDepth); deep != std::string_view::npos) {
        error = At(source, PositionOf(text, deep)) + ": nested deeper than " + std::to_string(maxDepth) + " levels";
        out = nullptr;
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and points at the character that made the text invalid.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        error = At(source, PositionOf(text, offset)) + ": not valid JSON (" + Reason(e.what()) + ")";
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double: the message quotes it, which finds where it is.
        std::string reason = Reason(e.what());
        size_t q1 = reason.find('\''), q2 = reason.rfind('\'');
        // Without a quoted part, or when the text does not contain it, the message names the
        // source alone.
        size_t at =
            q1 != std::string::npos && q2 > q1 ? text.find(reason.substr(q1 + 1, q2 - q1 - 1)) : std::string_view::npos;
        error = (at == std::string_view::npos ? source : At(source, PositionOf(text, at))) + ": not valid JSON (" +
            reason + ")";
    }
    out = nullptr;
    return false;
}

bool ParseJsonFile(const std::string& file, nlohmann::json& out, std::string& error, int maxDepth) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // An empty file gets past this test, since inserting nothing marks only the stringstream as
    // failed; the parser then reports it. On a read failure `out` keeps its old value, whereas a
    // parse failure sets it to null.
    if (!in || in.bad()) {
        error = file + ": cannot be read";
        return false;
    }
    return ParseJsonText(text.str(), file, out, error, maxDepth);
}

std::string DescribeJson(const nlohmann::json& value) {
    constexpr size_t kBudget = 40;
    std::string s;
    Bounded(value, s, kBudget, 0);
    // Longer text is cut to 37 characters plus "...", 40 in all.
    if (s.size() > kBudget) s = s.substr(0, kBudget - 3) + "...";
    return s;
}

}  // namespace engine
