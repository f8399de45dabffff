/*
 * Keeps one process-wide event log and one list of listeners, both held in a function-local static
 * that each call reaches through State(). Report stores an event first and then hands it to the
 * listeners, so a listener that reads Log() or Count() already finds it there. Nothing here locks,
 * so calls belong on one thread.
 */
#include "engine/audio/audio_events.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace engine {
namespace {

struct EventState {
    std::vector<AudioEvent> log;
    std::vector<std::pair<AudioEvents::ListenerId, AudioEvents::Listener>> listeners;
    AudioEvents::ListenerId nextId = 1;
};
EventState& State() {
    static EventState s;
    return s;
}

}  // namespace

const char* AudioActionName(AudioAction action) {
    switch (action) {
        case AudioAction::Play: return "Play";
        case AudioAction::PlayOneShot: return "PlayOneShot";
        case AudioAction::Pause: return "Pause";
        case AudioAction::UnPause: return "UnPause";
        case AudioAction::Stop: return "Stop";
        case AudioAction::End: return "End";
    }
    return "?";
}

void AudioEvents::Report(AudioEvent event) {
    auto& st = State();
    // At 4096 entries the oldest 1024 go in one erase, so the vector shifts once per 1024 reports,
    // not on each. References into Log() do not survive a Report.
    if (st.log.size() >= kMaxKept) st.log.erase(st.log.begin(), st.log.begin() + kMaxKept / 4);
    st.log.push_back(event);
    // A listener may add or remove listeners: call a copy.
    auto listeners = st.listeners;
    // A listener removed during this loop still gets this event; one added gets only later ones.
    for (auto& [id, fn] : listeners) fn(event);
}

const std::vector<AudioEvent>& AudioEvents::Log() { return State().log; }
void AudioEvents::Clear() { State().log.clear(); }

int AudioEvents::Count(AudioAction action, std::string_view clip) {
    return static_cast<int>(std::count_if(State().log.begin(), State().log.end(), [&](const AudioEvent& e) {
        return e.action == action && (clip.empty() || e.clip == clip);
    }));
}

AudioEvents::ListenerId AudioEvents::Listen(Listener listener) {
    auto& st = State();
    st.listeners.emplace_back(st.nextId, std::move(listener));
    // Ids count up from 1 and are not handed out again after Unlisten.
    return st.nextId++;
}

void AudioEvents::Unlisten(ListenerId id) {
    auto& l = State().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

std::string ToString(const AudioEvent& e) {
    std::ostringstream out;
    out << AudioActionName(e.action) << ' ' << (e.clip.empty() ? "(none)" : e.clip) << " vol=" << e.volume
        << " pitch=" << e.pitch;
    if (e.loop) out << " loop";
    out << " on " << e.source << " at " << e.time;
    return out.str();
}

}  // namespace engine
