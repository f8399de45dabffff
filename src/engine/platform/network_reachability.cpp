/*
 * Decides whether the machine has a usable network by joining two sources: the kernel's routing
 * tables, which name the interfaces with a default route, and the interface list, which tells
 * whether those are up and hold a routable address. Network::Reachability returns the override if
 * one is set, otherwise the answer of ReachabilityCache, which runs QuerySystem on the caller's
 * thread while nothing is known and on its own thread for refreshes. The two sides share atomics
 * for the answer, and a mutex with a condition variable for the wake-up.
 */
#include "engine/platform/network_reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/platform/system_files.h"

namespace engine {
namespace {
constexpr unsigned kRouteUp = 0x0001;  // RTF_UP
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
// The cached answer and the thread that refreshes it. The caller only reads atomics and, at most
// once a second, wakes the thread; it never waits for the system check.
class ReachabilityCache {
public:
    static ReachabilityCache& Get() {
        static ReachabilityCache cache;
        return cache;
    }

    // With nothing known, the caller makes the check itself; a second caller waits on _firstMutex,
    // then sees _known set and skips it. The acquire load pairs with the release store below, so
    // reading _known as true also makes the stored value visible.
    NetworkReachability Answer() {
        using Clock = std::chrono::steady_clock;
        int64_t now = Clock::now().time_since_epoch().count();
        if (!_known.load(std::memory_order_acquire)) {
            std::lock_guard lock(_firstMutex);
            if (!_known.load(std::memory_order_relaxed)) {
                Store(Network::QuerySystem(), now);
                // Started now, so later refreshes cost the caller no thread start (nor allocation).
                std::lock_guard threadLock(_mutex);
                if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
                _known.store(true, std::memory_order_release);
            }
        } else if (now - _checkedAt.load(std::memory_order_relaxed) >= kRefreshAfter && !_pending.exchange(true)) {
            // _pending lets one caller through per refresh. This call still returns the old value.
            Wake();
        }
        return static_cast<NetworkReachability>(_value.load(std::memory_order_relaxed));
    }
    ReachabilityCache() {
        // The system check's own state is made first, so it outlives the cache and the thread
        // that may still be checking while the program exits.
        SystemFiles::Root();
    }
    uint64_t queries() const { return _queries.load(); }
    // The next answer asks the system again, at once.
    void Forget() {
        // A refresh under way compares this number: if it read 4 and finds 5 afterwards, its
        // result is dropped.
        ++_generation;
        _known.store(false, std::memory_order_release);
    }

    ~ReachabilityCache() {
        {
            // Set under the lock, so the thread cannot miss it between testing its condition and
            // going to sleep. The join then waits for a check in progress.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) _thread.join();
    }

private:
    static constexpr int64_t kRefreshAfter =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)).count();

    void Store(NetworkReachability r, int64_t at) {
        _value.store(static_cast<int>(r), std::memory_order_relaxed);
        _checkedAt.store(at, std::memory_order_relaxed);
        ++_queries;
    }
    void Wake() {
        {
            std::lock_guard lock(_mutex);
            _requested = true;
        }
        _wake.notify_one();
    }
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _requested; });
            if (_stop) return;
            _requested = false;
            // The check runs unlocked, so Wake and the destructor's stop request are not held up
            // by file reads.
            lock.unlock();
            uint64_t generation = _generation.load();
            NetworkReachability r = Network::QuerySystem();
            // A refresh that started before the cache was forgotten is stale: drop it.
            if (generation == _generation.load()) Store(r, std::chrono::steady_clock::now().time_since_epoch().count());
            // Cleared also for a dropped result; otherwise no further refresh would be requested.
            _pending.store(false);
            lock.lock();
        }
    }

    std::atomic<bool> _known{false};
    std::atomic<bool> _pending{false};
    std::atomic<int> _value{0};
    std::atomic<int64_t> _checkedAt{0};
    std::atomic<uint64_t> _queries{0};
    std::atomic<uint64_t> _generation{0};
    // Serialises the check made on a caller's thread; taken before _mutex where both are held.
    std::mutex _firstMutex;
    // Guards _requested and _stop, and is the mutex _wake waits with.
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace

std::span<const EnumName> ReflectEnumNames(NetworkReachability) {
    static constexpr EnumName kNames[] = {
        {"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}};
    return kNames;
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    OverrideSlot() = reachability;
    // Back to the real check: a fresh one, not what the cache held before the override.
    if (!reachability) ReachabilityCache::Get().Forget();
}

// For a line starting "wlan0 00000000 0101A8C0 0003" with mask 00000000, destination and mask mark
// a default route, and flags 0x0003 has the up bit and lacks 0x0200, so wlan0 is added. Lines with
// too few fields are skipped, and empty text yields no interfaces.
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
        if (destination == "00000000" && mask == "00000000" && (f & kRouteUp) && !(f & kRouteReject))
            AddOnce(found, iface);
    }
    // This table has no title line; the default route is 32 zero digits with prefix length 00, and
    // the interface name comes last.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refcnt, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refcnt >> use >>
              flags >> iface))
            continue;
        unsigned f = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        if (destination == std::string(32, '0') && prefix == "00" && (f & kRouteUp) && !(f & kRouteReject))
            AddOnce(found, iface);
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
    return ReachabilityCache::Get().Answer();
}

uint64_t Network::systemQueryCount() { return ReachabilityCache::Get().queries(); }

NetworkReachability Network::QuerySystem() {
    // A table that cannot be read counts as having no routes. The text comes from below the root
    // of SystemFiles, but getifaddrs reports the real machine, so a fixture root replaces just the
    // routes.
    std::vector<std::string> routed = DefaultRouteInterfaces(SystemFiles::Read("/proc/net/route").value_or(""),
                                                             SystemFiles::Read("/proc/net/ipv6_route").value_or(""));
    if (routed.empty()) return NetworkReachability::NotReachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    // The list has an entry per address, so an interface may appear several times. A local network
    // ends the search, while a carrier match keeps looking: with wwan0 and eth0 both usable, the
    // result is the local network in either order.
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
