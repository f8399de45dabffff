#include "engine/platform/network_reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/platform/system_files.h"

namespace engine {
namespace {
constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT

std::optional<NetworkReachability>& OverrideSlot() {
    static std::optional<NetworkReachability> value;
    return value;
}

void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (name != "lo" && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

bool Routable(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (ip >> 24) != 127 && (ip >> 16) != 0xA9FE;  // loopback, link-local 169.254/16
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip);
    }
    return false;
}
}  // namespace

std::span<const EnumName> ReflectEnumNames(NetworkReachability) {
    static constexpr EnumName kNames[] = {
        {"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}};
    return kNames;
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) { OverrideSlot() = reachability; }

std::vector<std::string> Network::DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    std::vector<std::string> found;
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    std::getline(v4, line);  // column titles
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        unsigned f = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        if (destination == "00000000" && mask == "00000000" && (f & kRouteUp) && !(f & kRouteReject)) AddOnce(found, iface);
    }
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refcnt, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refcnt >> use >> flags >> iface))
            continue;
        unsigned f = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        if (destination == std::string(32, '0') && prefix == "00" && (f & kRouteUp) && !(f & kRouteReject)) AddOnce(found, iface);
    }
    return found;
}

bool Network::IsCarrierInterface(std::string_view name) {
    for (std::string_view prefix : {"wwan", "rmnet", "ccmni"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

NetworkReachability Network::Reachability() {
    if (OverrideSlot()) return *OverrideSlot();
    std::vector<std::string> routed = DefaultRouteInterfaces(SystemFiles::Read("/proc/net/route").value_or(""),
                                                              SystemFiles::Read("/proc/net/ipv6_route").value_or(""));
    if (routed.empty()) return NetworkReachability::NotReachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (!Routable(a->ifa_addr) || std::find(routed.begin(), routed.end(), a->ifa_name) == routed.end()) continue;
        if (!IsCarrierInterface(a->ifa_name)) {
            result = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
        result = NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    freeifaddrs(list);
    return result;
}

}  // namespace engine
