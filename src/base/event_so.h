#pragma once
// An authored broadcast channel: components that do not know each other raise and hear it.
// Listeners get the sender's type and an untyped payload.
#include <any>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/resources/asset.h"

namespace game {

class EventSO : public engine::Asset {
public:
    ENGINE_ASSET_TYPE("EventSO");
    using Listener = std::function<void(std::type_index sender, const std::any& data)>;
    using ListenerId = int;

    // The same callable may be added twice; each addition gets its own id and is called once.
    ListenerId AddListener(Listener listener);
    // Removes that one addition; an id that is not there changes nothing.
    void RemoveListener(ListenerId id);
    void Invoke(std::type_index sender, const std::any& data);
    size_t listenerCount() const { return _onEvent.size(); }

private:
    std::vector<std::pair<ListenerId, Listener>> _onEvent;
    ListenerId _nextId = 0;
};

}  // namespace game
