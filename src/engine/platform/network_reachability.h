#pragma once
// Whether the machine could reach the internet, judged locally without sending anything: an
// interface that is up, has a routable address and carries a default route.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection/reflect.h"

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};
std::span<const EnumName> ReflectEnumNames(NetworkReachability);

class Network {
public:
    // The last answer of the system check. The first call asks the system at once; later calls
    // return the cached answer and, when it is a second old or more, have a background thread ask
    // again (the answer changes on a later call), so the caller never waits for the system.
    static NetworkReachability Reachability();
    // The system check itself (reads /proc and the interface list), without the cache.
    static NetworkReachability QuerySystem();
    // How many system checks the cache has made since start (for diagnostics and tests).
    static uint64_t systemQueryCount();
    // Tests and scenarios play "offline" or "online" with this; nullopt goes back to the real check
    // (asked afresh on the next call).
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);

    // Interfaces other than loopback holding an up, non-reject default route, from the text of
    // /proc/net/route and /proc/net/ipv6_route.
    static std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);
    // Mobile data interfaces by their kernel names (wwan0, rmnet_data0, ccmni0).
    static bool IsCarrierInterface(std::string_view name);
};

}  // namespace engine
