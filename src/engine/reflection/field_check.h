#pragma once
// Checks of loaded field values against what the code that uses them can take. A type that has
// such limits fills a FieldCheck after loading (Component::CheckFields, Asset::CheckFields); the
// loader reports every problem with the file and the field's JSON path and leaves the object out.
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/common/math.h"

namespace engine {

class FieldCheck {
public:
    struct Problem {
        std::string field;  // JSON path below the object: "radius", "motor/maxMotorTorque", "paths/0/2"
        std::string message;
    };

    void Fail(std::string field, std::string message) { _problems.push_back({std::move(field), std::move(message)}); }

    // Finite and within [lo, hi].
    bool Range(const std::string& field, float v, float lo, float hi) {
        if (std::isfinite(v) && v >= lo && v <= hi) return true;
        Fail(field, "expected a number from " + Text(lo) + " to " + Text(hi) + ", got " + Text(v));
        return false;
    }
    // Finite and above lo (lo itself excluded), at most hi.
    bool Above(const std::string& field, float v, float lo, float hi) {
        if (std::isfinite(v) && v > lo && v <= hi) return true;
        Fail(field, "expected a number above " + Text(lo) + " and at most " + Text(hi) + ", got " + Text(v));
        return false;
    }
    // Both coordinates finite and within [-limit, limit].
    bool Point(const std::string& field, Vec2 p, float limit) {
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= limit && std::fabs(p.y) <= limit) return true;
        Fail(field,
             "expected coordinates from -" + Text(limit) + " to " + Text(limit) + ", got [" + Text(p.x) + ", " +
                 Text(p.y) + "]");
        return false;
    }
    bool Points(const std::string& field, std::span<const Vec2> pts, float limit) {
        for (size_t i = 0; i < pts.size(); ++i)
            if (!Point(field + "/" + std::to_string(i), pts[i], limit)) return false;
        return true;
    }

    bool ok() const { return _problems.empty(); }
    const std::vector<Problem>& problems() const { return _problems; }

    static std::string Text(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

private:
    std::vector<Problem> _problems;
};

}  // namespace engine
