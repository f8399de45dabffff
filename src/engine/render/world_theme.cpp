/*
 * Ties the theme's fields to the names they are reflected under, and states the limits their
 * values must keep. Reflect hands each field to the Reflector; CheckFields passes values, with a
 * slash-separated path for nested ones, to a FieldCheck and changes nothing itself. The drawing
 * code divides by some of these values and loops over others, and relies on these limits.
 */
#include "engine/render/world_theme.h"

#include <string>

#include "engine/reflection/field_check.h"
#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_ASSET(WorldTheme, "WorldTheme");

// CheckFields spells these names again in its paths, so a field renamed here must be renamed there
// too.
void WorldTheme::Reflect(Reflector& r) {
    r("skyTop", skyTop);
    r("skyHorizon", skyHorizon);
    r("sun", sun);
    r("sunPosition", sunPosition);
    r("sunRadius", sunRadius);
    r("cloud", cloud);
    r("cloudColor", cloudColor);
    r("cloudCount", cloudCount);
    r("cloudParallax", cloudParallax);
    r("cloudDrift", cloudDrift);
    r("cloudHeight", cloudHeight);
    r("cloudScale", cloudScale);
    r("hills", hills);
    r("ground", ground);
    r("ice", ice);
    r("sand", sand);
    r("water", water);
    r("hazard", hazard);
    r("groundReach", groundReach);
    r("decor", decor);
    r("decorSpacing", decorSpacing);
    r("decorClearance", decorClearance);
}

namespace {
// Shared by the three ground styles; `name` leads each path, as in "ice/deepDepth".
void CheckGround(FieldCheck& check, const std::string& name, const GroundStyle& g) {
    check.Range(name + "/edgeWidth", g.edgeWidth, 0, 10);
    check.Range(name + "/surfaceDepth", g.surfaceDepth, 0, 10);
    check.Range(name + "/shadowDepth", g.shadowDepth, 0, 10);
    check.Range(name + "/sideWidth", g.sideWidth, 0, 10);
    check.Above(name + "/deepDepth", g.deepDepth, 0, 1000);
    check.Range(name + "/speckDensity", g.speckDensity, 0, 4);
}
}  // namespace

// Every size that a loop steps by must be positive and every count bounded, or a bad value
// would draw without end.
void WorldTheme::CheckFields(FieldCheck& check) const {
    // A fraction of the screen's width, as WorldBackdrop draws it; 0 leaves the sun out.
    check.Range("sunRadius", sunRadius, 0, 2);
    check.Range("cloudCount", static_cast<float>(cloudCount), 0, 64);
    check.Range("cloudParallax", cloudParallax, 0, 1);
    check.Range("cloudDrift", cloudDrift, -100, 100);
    check.Above("cloudScale/x", cloudScale.x, 0, 100);
    // The lower limit is the pair's own x: with x at 2, y must lie from 2 to 100. WorldBackdrop
    // sizes the band its clouds wrap round by y, so y has to be the larger scale.
    check.Range("cloudScale/y", cloudScale.y, cloudScale.x, 100);
    for (size_t i = 0; i < hills.size(); ++i) {
        std::string at = "hills/" + std::to_string(i);
        // 0 holds a layer still on screen, 1 moves it with the world.
        check.Range(at + "/parallax", hills[i].parallax, 0, 1);
        check.Range(at + "/height", hills[i].height, 0, 1000);
        check.Range(at + "/roughness", hills[i].roughness, 0, 1);
        // WorldBackdrop::CrestHeight divides by this, so it must stay clear of zero.
        check.Above(at + "/wavelength", hills[i].wavelength, 0.5f, 10000);
    }
    // Matches kMaxLayers in world_backdrop.cpp, whose crest table has room for 8 layers and which
    // draws none past them; change both together.
    if (hills.size() > 8) check.Fail("hills", "at most 8 layers, got " + std::to_string(hills.size()));
    CheckGround(check, "ground", ground);
    CheckGround(check, "ice", ice);
    CheckGround(check, "sand", sand);
    check.Range("water/waveHeight", water.waveHeight, 0, 10);
    // WaterRenderer::Wave divides by a style's waveLength.
    check.Above("water/waveLength", water.waveLength, 0.1f, 1000);
    // A negative width would put the foam's lower edge above the surface.
    check.Range("water/foamWidth", water.foamWidth, 0, 10);
    check.Above("hazard/stripeWidth", hazard.stripeWidth, 0.05f, 100);
    check.Range("hazard/spikeHeight", hazard.spikeHeight, 0, 10);
    check.Above("hazard/spikeWidth", hazard.spikeWidth, 0.05f, 100);
    check.Range("groundReach", groundReach, 0, 1000);
    for (size_t i = 0; i < decor.size(); ++i) {
        std::string at = "decor/" + std::to_string(i);
        check.Range(at + "/weight", decor[i].weight, 0, 1000);
        check.Above(at + "/height/x", decor[i].height.x, 0, 100);
        // Ordered like cloudScale: x is the low end and y may not fall below it.
        check.Range(at + "/height/y", decor[i].height.y, decor[i].height.x, 100);
        check.Range(at + "/maxSlope", decor[i].maxSlope, 0, 90);
    }
    check.Above("decorSpacing/x", decorSpacing.x, 0.25f, 1000);
    check.Range("decorSpacing/y", decorSpacing.y, decorSpacing.x, 1000);
    check.Range("decorClearance", decorClearance, 0, 1000);
}

}  // namespace engine
