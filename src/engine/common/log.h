#pragma once
// The engine log: information, warning and error lines, with an optional context object.
// Sinks receive every line; tests add a capturing sink to look at what was written.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string context;  // name of the context object, empty when none
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;
    using SinkId = int;

    static void Write(LogLevel level, std::string_view text, const SceneObject* context = nullptr);
    static void Info(std::string_view text, const SceneObject* context = nullptr) {
        Write(LogLevel::Info, text, context);
    }
    static void Warning(std::string_view text, const SceneObject* context = nullptr) {
        Write(LogLevel::Warning, text, context);
    }
    static void Error(std::string_view text, const SceneObject* context = nullptr) {
        Write(LogLevel::Error, text, context);
    }

    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);
    // Lines also go to stderr unless turned off (tests and the scenario runner keep the terminal quiet).
    static void SetEcho(bool echo);
};

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogEntry>& entries() const { return _entries; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    Log::SinkId _id;
};

// Turns any streamable value into log text.
template <class T> std::string ToLogText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace engine
