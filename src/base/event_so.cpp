/*
 * Keeps listeners in the order they were added and calls them in that order, under ids that count
 * up from 1.
 */
#include "base/event_so.h"

#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_ASSET(EventSO, "EventSO");

EventSO::ListenerId EventSO::AddListener(Listener listener) {
    _onEvent.emplace_back(++_nextId, std::move(listener));
    return _nextId;
}

void EventSO::RemoveListener(ListenerId id) {
    for (auto it = _onEvent.rbegin(); it != _onEvent.rend(); ++it)
        if (it->first == id) {
            // A reverse iterator's base() points one element further on, hence the std::next
            // before erasing.
            _onEvent.erase(std::next(it).base());
            return;
        }
}

void EventSO::Invoke(std::type_index sender, const std::any& data) {
    // Listeners may add or remove listeners while the event runs.
    auto listeners = _onEvent;
    // Runs over the copy, so a listener removed meanwhile still gets this event and one added
    // waits for the next.
    for (auto& [id, fn] : listeners) fn(sender, data);
}

}  // namespace game
