#pragma once
// Which contacts a contact read returns: by the other collider's layer, by the angle of the
// contact normal (pointing toward the own body) and by whether triggers count.
#include "engine/common/math.h"
#include "engine/reflection/reflect.h"

namespace engine {

struct ContactFilter2D {
    bool useTriggers = false;
    bool useLayerMask = false;
    int layerMask = -1;  // bit per layer
    bool useNormalAngle = false;
    bool useOutsideNormalAngle = false;  // accept normals outside [min, max] instead
    float minNormalAngle = 0;  // degrees, counter-clockwise from +x
    float maxNormalAngle = 359.9999f;

    void SetLayerMask(int mask) {
        layerMask = mask;
        useLayerMask = true;
    }
    void SetNormalAngle(float minDeg, float maxDeg) {
        minNormalAngle = minDeg;
        maxNormalAngle = maxDeg;
        useNormalAngle = true;
    }
    bool PassesLayer(int layer) const { return !useLayerMask || ((static_cast<unsigned>(layerMask) >> layer) & 1u); }
    bool PassesNormal(Vec2 normal) const;

    void Reflect(Reflector& r) {
        r("useTriggers", useTriggers);
        r("useLayerMask", useLayerMask);
        r("layerMask", layerMask);
        r("useNormalAngle", useNormalAngle);
        r("useOutsideNormalAngle", useOutsideNormalAngle);
        r("minNormalAngle", minNormalAngle);
        r("maxNormalAngle", maxNormalAngle);
    }
};

}  // namespace engine
