/*
 * Turns engine and SDK events into lines of a JSON file, and drops them while no file is open.
 * Each subscription ends in Write and leaves its own undo step in one shared list, which
 * Disconnect runs and the destructor runs again for whatever is left. The callbacks hold `this`,
 * so the journal must stay at its address while connected. Frame and time come from the two clock
 * functions, which answer 0 until SetClock replaces them.
 */
#include "app/scenario/journal.h"

#include "engine/audio/audio_events.h"
#include "engine/common/log.h"
#include "engine/platform/http_client.h"
#include "sdk/analytics_sdk.h"
#include "sdk/attribution_service.h"
#include "sdk/haptics.h"

namespace scenario {

// An empty name is a success, so a run without a journal goes on normally; `error` is set only
// when the file cannot be opened.
bool Journal::Open(const std::string& file, std::string& error) {
    if (file.empty()) return true;
    // Truncates: a journal left under the same name by an earlier run is lost.
    _out.open(file, std::ios::out | std::ios::trunc);
    if (!_out) {
        error = file + ": cannot be written";
        return false;
    }
    return true;
}

void Journal::Write(const std::string& event, const Fields& fields) {
    if (!_out.is_open()) return;  // no journal asked for: nothing is kept
    // Ordered JSON keeps the order of insertion, which puts the three common fields first. A
    // caller's field with one of those names would replace the value.
    Fields line;
    line["event"] = event;
    line["frame"] = _frame();
    line["t"] = _time();
    for (auto& [k, v] : fields.items()) line[k] = v;
    // No indentation and escaped line breaks keep an event on one line. Invalid UTF-8, possible in
    // log texts or request bodies, is replaced; the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Straight to the file, not also kept: memory stays flat however long the run.
    _out << text << '\n';
    _out.flush();  // a crash still leaves every line written so far
}

void Journal::ConnectLog() {
    if (_logConnected) return;
    _logConnected = true;
    engine::Log::SinkId log = engine::Log::AddSink([this](const engine::LogEntry& e) {
        Write("log", {{"level", engine::LogLevelName(e.level)}, {"text", e.text}});
    });
    // Clearing the flag lets ConnectLog subscribe again after a Disconnect.
    _disconnect.push_back([this, log] {
        engine::Log::RemoveSink(log);
        _logConnected = false;
    });
}

// Only the log is guarded against a second subscription: calling this twice without Disconnect
// between would write the other events twice.
void Journal::ConnectEngineSources() {
    ConnectLog();

    // Analytics are journaled only if the recorder is installed by the time of this call.
    if (auto* rec = sdk::AnalyticsRecorder::Installed()) {
        engine::ListenerId id = rec->onEvent.AddListener([this](const sdk::AnalyticsEvent& e) {
            Write("analytics", {{"name", e.name}, {"params", e.params}});
        });
        _disconnect.push_back([rec, id] { rec->onEvent.RemoveListener(id); });
    }
    engine::ListenerId attribution =
        sdk::AttributionService::OnAnyEvent().AddListener([this](const std::string& service, const std::string& name) {
            Write("attribution", {{"name", name}, {"service", service}});
        });
    _disconnect.push_back([attribution] { sdk::AttributionService::OnAnyEvent().RemoveListener(attribution); });

    // A request and its answer are separate lines that share an "id", since other events may come
    // between them.
    engine::ListenerId httpStart = engine::HttpEvents::Started().AddListener([this](const engine::HttpRequestInfo& r) {
        Write("http", {{"method", r.method}, {"url", r.url}, {"body", r.body}, {"id", r.id}});
    });
    engine::ListenerId httpDone = engine::HttpEvents::Completed().AddListener([this](const engine::HttpResponse& r) {
        Fields fields = {{"id", r.id}, {"method", r.method}, {"url", r.url}, {"status", r.status}};
        // A successful answer is journaled by its size and not its content; a failed one carries
        // the error text.
        if (r.ok()) fields["bytes"] = r.body.size();
        else fields["error"] = r.error;
        Write("http_done", fields);
    });
    _disconnect.push_back([httpStart, httpDone] {
        engine::HttpEvents::Started().RemoveListener(httpStart);
        engine::HttpEvents::Completed().RemoveListener(httpDone);
    });

    engine::AudioEvents::ListenerId sound = engine::AudioEvents::Listen([this](const engine::AudioEvent& e) {
        // Only starts are written; other audio actions pass silently.
        if (e.action != engine::AudioAction::Play && e.action != engine::AudioAction::PlayOneShot) return;
        Write("sound", {{"clip", e.clip}, {"source", e.source}});
    });
    _disconnect.push_back([sound] { engine::AudioEvents::Unlisten(sound); });

    engine::ListenerId vibration = sdk::Haptics::OnPlayed().AddListener([this](sdk::HapticPreset preset) {
        Write("vibration", {{"preset", std::string(sdk::HapticPresetName(preset))}});
    });
    _disconnect.push_back([vibration] { sdk::Haptics::OnPlayed().RemoveListener(vibration); });
}

// Clearing the list makes a second call, or the destructor after an explicit call, do nothing.
void Journal::Disconnect() {
    for (auto& d : _disconnect) d();
    _disconnect.clear();
}

Journal::~Journal() { Disconnect(); }

}  // namespace scenario
