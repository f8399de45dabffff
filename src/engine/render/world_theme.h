#pragma once
// The look of a level's world, as a data asset: the sky's gradient and clouds, the parallax hill
// layers behind the level, the bands the ground is painted in (one style each for plain ground,
// ice and sand), water, the warning look of hazards and the decor scattered along the ground.
// {"type": "WorldTheme", "skyTop": "#3C8CE0", "skyHorizon": "#CDEBFF", "hills": [...], ...}
// Nothing of it collides: a theme changes only what is drawn.
#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/resources/asset.h"

namespace engine {

// One layer of hills: a seeded rolling silhouette that moves `parallax` times as fast as the
// world when the camera moves (0: fixed on the horizon, 1: with the level).
struct HillLayer {
    Color color{0.45f, 0.72f, 0.45f, 1};
    Color rimColor{0.55f, 0.8f, 0.52f, 1};  // a light band along the crest
    float parallax = 0.2f;
    float baseline = 0;  // world height of the layer's foot with the camera at height 0
    float height = 6;  // mean height of the crests above the foot, metres
    float roughness = 0.5f;  // 0: even crests, 1: peaks and valleys
    float wavelength = 14;  // metres between crests
    int seed = 1;
    void Reflect(Reflector& r) {
        r("color", color);
        r("rimColor", rimColor);
        r("parallax", parallax);
        r("baseline", baseline);
        r("height", height);
        r("roughness", roughness);
        r("wavelength", wavelength);
        r("seed", seed);
    }
};

// The bands of a ground piece: a light edge on top of a bright surface strip, a shadow line
// under the strip, a body that darkens with depth, and a darker band inside steep faces.
struct GroundStyle {
    Color edge{0.62f, 0.9f, 0.42f, 1};
    Color surface{0.36f, 0.73f, 0.25f, 1};
    Color shadow{0.28f, 0.5f, 0.18f, 1};
    Color body{0.55f, 0.36f, 0.22f, 1};
    Color deep{0.33f, 0.2f, 0.13f, 1};
    Color side{0.42f, 0.26f, 0.16f, 1};
    Color speck{0.44f, 0.28f, 0.17f, 1};  // small stones in the body
    float edgeWidth = 0.07f;  // drawn above the surface line, metres
    float surfaceDepth = 0.45f;
    float shadowDepth = 0.12f;
    float sideWidth = 0.35f;
    float deepDepth = 7;  // depth below the surface where the body reaches `deep`
    float speckDensity = 0.12f;  // stones per square metre of body
    void Reflect(Reflector& r) {
        r("edge", edge);
        r("surface", surface);
        r("shadow", shadow);
        r("body", body);
        r("deep", deep);
        r("side", side);
        r("speck", speck);
        r("edgeWidth", edgeWidth);
        r("surfaceDepth", surfaceDepth);
        r("shadowDepth", shadowDepth);
        r("sideWidth", sideWidth);
        r("deepDepth", deepDepth);
        r("speckDensity", speckDensity);
    }
};

struct WaterStyle {
    Color foam{0.92f, 0.98f, 1, 0.95f};
    Color top{0.25f, 0.66f, 0.95f, 0.8f};
    Color deep{0.08f, 0.33f, 0.7f, 0.9f};
    float waveHeight = 0.12f;
    float waveLength = 3;
    float waveSpeed = 1.2f;  // metres a second
    float foamWidth = 0.12f;
    void Reflect(Reflector& r) {
        r("foam", foam);
        r("top", top);
        r("deep", deep);
        r("waveHeight", waveHeight);
        r("waveLength", waveLength);
        r("waveSpeed", waveSpeed);
        r("foamWidth", foamWidth);
    }
};

// Every hazard wears the same warning colour and diagonal dark stripes, so it reads by its
// pattern as well as by its colour.
struct HazardStyle {
    Color warning{1, 0.76f, 0.1f, 1};
    Color stripe{0.16f, 0.13f, 0.12f, 1};
    float stripeWidth = 0.45f;
    float spikeHeight = 0.55f;  // teeth along the top of a kill zone; 0: none
    float spikeWidth = 0.5f;
    void Reflect(Reflector& r) {
        r("warning", warning);
        r("stripe", stripe);
        r("stripeWidth", stripeWidth);
        r("spikeHeight", spikeHeight);
        r("spikeWidth", spikeWidth);
    }
};

// A kind of decor the scatter may place: its picture, how often it is picked against the others,
// its height range in metres and how deep its foot sinks into the ground.
struct DecorKind {
    std::shared_ptr<Sprite> sprite;
    float weight = 1;
    Vec2 height{1, 1};
    float sink = 0.15f;
    float maxSlope = 20;  // degrees: steeper ground gets none of it
    bool flip = true;  // may be mirrored
    void Reflect(Reflector& r) {
        r("sprite", sprite);
        r("weight", weight);
        r("height", height);
        r("sink", sink);
        r("maxSlope", maxSlope);
        r("flip", flip);
    }
};

class WorldTheme : public Asset {
public:
    ENGINE_ASSET_TYPE("WorldTheme");

    Color skyTop{0.24f, 0.55f, 0.88f, 1};
    Color skyHorizon{0.8f, 0.92f, 1, 1};
    Color sun{1, 0.97f, 0.8f, 0.9f};
    Vec2 sunPosition{0.72f, 0.14f};  // fraction of the screen from its top-left corner
    float sunRadius = 0;  // fraction of the screen's width; 0: no sun
    std::shared_ptr<Sprite> cloud;
    Color cloudColor{1, 1, 1, 0.9f};
    int cloudCount = 6;
    float cloudParallax = 0.08f;
    float cloudDrift = 0.3f;  // metres a second
    Vec2 cloudHeight{7, 14};  // above the far hills' foot
    Vec2 cloudScale{0.35f, 0.6f};  // of the cloud picture's own size
    // Far layer first.
    std::vector<HillLayer> hills;
    GroundStyle ground;
    GroundStyle ice;
    GroundStyle sand;
    WaterStyle water;
    HazardStyle hazard;
    float groundReach = 30;  // the body is drawn this far below a ground piece's lowest point
    std::vector<DecorKind> decor;
    Vec2 decorSpacing{2.5f, 6};  // metres between two decor along the ground
    float decorClearance = 4;  // no decor this close to the spawn point or the finish

    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
};

}  // namespace engine
