#pragma once
// Whether the machine could reach the internet, judged locally without sending anything: an
// interface that is up, has a routable address and carries a default route.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection/reflect.h"

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
std::span<const EnumName> ReflectEnumNames(NetworkReachability);

class Network {
public:
    static NetworkReachability Reachability();
    // Tests and scenarios play "offline" or "online" with this; nullopt goes back to the real check.
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);

    // Interfaces other than loopback holding an up, non-reject default route, from the text of
    // /proc/net/route and /proc/net/ipv6_route.
    static std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);
    // Mobile data interfaces by their kernel names (wwan0, rmnet_data0, ccmni0).
    static bool IsCarrierInterface(std::string_view name);
};

}  // namespace engine
