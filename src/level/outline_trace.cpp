#include "level/outline_trace.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace game {

namespace {

// Boundary edges in insertion order, keyed by the unordered vertex pair (smaller index first); a
// cancelled edge leaves a hole, so an edge used a third time comes back at the end with the
// direction of that use.
class EdgeTable {
public:
    void Toggle(int a, int b) {
        uint64_t key = (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b));
        if (auto it = _index.find(key); it != _index.end()) {
            _entries[it->second].alive = false;
            _index.erase(it);
            return;
        }
        _index.emplace(key, _entries.size());
        _entries.push_back({a, b, true});
    }
    template <class F> void ForEach(F&& f) const {
        for (const Entry& e : _entries)
            if (e.alive) f(e.a, e.b);
    }

private:
    struct Entry {
        int a, b;
        bool alive;
    };
    std::vector<Entry> _entries;
    std::unordered_map<uint64_t, size_t> _index;
};

}  // namespace

std::optional<std::vector<engine::Vec2>> TraceOutline(const std::vector<int>& triangles,
                                                      const std::vector<engine::Vec3>& vertices, std::string& error) {
    const int n = static_cast<int>(vertices.size());
    EdgeTable edges;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (size_t j = 0; j < 3; ++j) {
            int a = triangles[t + j];
            int b = j < 2 ? triangles[t + j + 1] : triangles[t];
            if (a < 0 || a >= n || b < 0 || b >= n) {
                error = "triangle " + std::to_string(t / 3) + " names vertex " +
                    std::to_string(a < 0 || a >= n ? a : b) + " of " + std::to_string(n);
                return std::nullopt;
            }
            edges.Toggle(a, b);
        }
    }
    std::unordered_map<int, int> successor;
    edges.ForEach([&](int a, int b) { successor.emplace(a, b); });  // the first edge out of a vertex wins

    std::vector<engine::Vec2> points;
    std::vector<bool> visited(static_cast<size_t>(n), false);
    int k = 0;
    do {
        auto next = successor.find(k);
        if (next == successor.end()) {
            error = "vertex " + std::to_string(k) + " has no outgoing boundary edge";
            return std::nullopt;
        }
        points.push_back({vertices[static_cast<size_t>(k)].x, vertices[static_cast<size_t>(k)].y});
        visited[static_cast<size_t>(k)] = true;
        k = next->second;
        // Only meshes that are not one clean surface get here: the chain never returns to 0.
        if (k != 0 && visited[static_cast<size_t>(k)]) {
            error = "the outline from vertex 0 runs into a loop at vertex " + std::to_string(k) +
                " that does not return to vertex 0";
            return std::nullopt;
        }
    } while (k != 0);
    return points;
}

}  // namespace game
