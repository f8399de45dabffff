/*
 * Turns each log call into one LogEntry, echoes it to stderr when echo is on, then hands it to the
 * registered sinks in the order they were added. The sinks, the id counter and the echo flag live
 * in one process-wide state. LogCapture is itself a sink, registered for exactly as long as it
 * lives.
 */
#include "engine/common/log.h"

#include <cstdio>

#include "engine/scene/scene_object.h"

namespace engine {
namespace {
struct LogState {
    std::vector<std::pair<Log::SinkId, Log::Sink>> sinks;
    Log::SinkId nextId = 1;
    bool echo = true;
};
LogState& State() {
    // Built on first use, so logging from another file's static initialiser already finds it
    // ready.
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text, const SceneObject* context) {
    LogEntry entry{level, std::string(text), context ? context->name : std::string()};
    auto& state = State();
    if (state.echo) {
        std::fprintf(stderr, "[%s] %s%s%s\n", LogLevelName(level), entry.text.c_str(),
                     entry.context.empty() ? "" : " (", entry.context.empty() ? "" : (entry.context + ")").c_str());
    }
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = state.sinks;
    // A sink removed by an earlier one during this loop still gets this line; one added gets the
    // next.
    for (auto& [id, sink] : sinks) sink(entry);
}

Log::SinkId Log::AddSink(Sink sink) {
    auto& state = State();
    // Ids only count up, so a stale id never removes a newer sink.
    SinkId id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(SinkId id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& s) { return s.first == id; });
}

void Log::SetEcho(bool echo) { State().echo = echo; }

LogCapture::LogCapture() {
    // The sink holds `this`, so the destructor has to remove it before the entries go.
    _id = Log::AddSink([this](const LogEntry& e) { _entries.push_back(e); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& e : _entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& e : _entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : _entries) n += e.level == level;
    return n;
}

}  // namespace engine
