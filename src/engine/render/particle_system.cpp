/*
 * Emits, ages, moves and draws the particles of one effect. Each frame OnUpdate passes the scene's
 * time step to Simulate, which first ages and removes existing particles and then adds new ones
 * through SpawnOne, so a new particle is not aged until the next step. Collect later turns the
 * survivors into quads. Two flags carry the state: emitting says whether new particles appear,
 * while playing stays set after a cycle that does not loop until the last particle has died.
 * Stopping clears both, yet particles already in the air go on until they expire, unless they are
 * cleared too.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem", engine::priority::kDefault);

std::span<const EnumName> ReflectEnumNames(EmitterShape) {
    static const EnumName names[] = {{"cone", 0}, {"circle", 1}, {"box", 2}};
    return names;
}
std::span<const EnumName> ReflectEnumNames(SimulationSpace) {
    static const EnumName names[] = {{"world", 0}, {"local", 1}};
    return names;
}
std::span<const EnumName> ReflectEnumNames(BlendMode) {
    static const EnumName names[] = {{"alpha", 0}, {"additive", 1}};
    return names;
}
std::span<const EnumName> ReflectEnumNames(DrawBand) {
    static const EnumName names[] = {{"world", 0}, {"screen", 1}};
    return names;
}

namespace {
constexpr float kGravity = -9.81f;
// A range with equal ends draws no random number, so it leaves the generator's sequence where it
// was.
float RandomIn(Random& rng, Vec2 range) { return range.x == range.y ? range.x : rng.Range(range.x, range.y); }
}  // namespace

void ParticleSystem::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("duration", duration);
    r("looping", looping);
    r("playOnAwake", playOnAwake);
    r("startLifetime", startLifetime);
    r("startSpeed", startSpeed);
    r("startSize", startSize);
    r("aspect", aspect);
    r("startRotation", startRotation);
    r("angularVelocity", angularVelocity);
    r("tumbleRate", tumbleRate);
    r("startColor", startColor);
    r("colorOverLifetime", colorOverLifetime);
    r("alphaOverLifetime", alphaOverLifetime);
    r("colorGradient", colorGradient);
    r("endSize", endSize);
    r("gravityModifier", gravityModifier);
    r("drag", drag);
    r("rateOverTime", rateOverTime);
    r("rateOverDistance", rateOverDistance);
    r("bursts", bursts);
    r("maxParticles", maxParticles);
    r("shape", shape);
    r("angle", angle);
    r("radius", radius);
    r("boxSize", boxSize);
    r("simulationSpace", simulationSpace);
    ReflectTexture(r, "texture", texture);
    r("solid", solid);
    r("blendMode", blendMode);
    r("band", band);
    r("destroyWhenDone", destroyWhenDone);
    r.Op("Play", [this] { Play(); });
    r.Op("Stop", [this] { Stop(); });
}

Random& ParticleSystem::Rng() {
    static Random detached;  // only for effects driven by hand outside a scene
    Scene* s = scene();
    return s ? s->effectsRandom : detached;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Room for every particle up front: an effect that starts emitting mid-level (dust once the
    // car moves) must not allocate in that frame.
    _particles.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 4096)));
    // An effect that is still playing when it is enabled again carries on instead of restarting
    // its cycle.
    if (playOnAwake && !_playing) Play(false);
}

template <class F> void ParticleSystem::ForEach(bool withChildren, F&& f) {
    // This effect alone makes no list: replaying a pooled effect allocates nothing.
    if (!withChildren || !gameObject()) {
        f(this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(p);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem* p) {
        // Playing an effect that still emits changes nothing; one whose emission has ended
        // restarts its cycle, and its old particles stay.
        if (p->_playing && p->_emitting) return;
        p->_playing = true;
        p->_played = true;
        p->_emitting = true;
        p->_time = 0;
        p->_rateCarry = 0;
        // Forgets the old position, so the distance moved while the effect was stopped emits
        // nothing.
        p->_hasLastPosition = false;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem* p) {
        p->_playing = false;
        p->_emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p->_particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem* p) { p->_particles.clear(); });
}

void ParticleSystem::Emit(int count) {
    // Counts as having played, so destroyWhenDone also works for an effect driven only by Emit.
    _played = true;
    Mat4 toWorld = transform().localToWorld();
    for (int i = 0; i < count; ++i) SpawnOne(toWorld, {});
}

void ParticleSystem::SpawnOne(const Mat4& toWorld, Vec3 emitterShift) {
    // At the limit new particles are dropped; old ones are not replaced.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    Random& rng = Rng();
    Vec3 local, dir{0, 1, 0};
    switch (shape) {
        case EmitterShape::Cone: {
            // The angle is measured from up: 0 gives (0, 1) and +90 degrees gives (-1, 0).
            float a = rng.Range(-angle, angle) * kDeg2Rad;
            dir = {-std::sin(a), std::cos(a), 0};
            local = {rng.Range(-radius, radius), 0, 0};
            break;
        }
        case EmitterShape::Circle: {
            float a = rng.Range(0.0f, 2 * kPi);
            dir = {std::cos(a), std::sin(a), 0};
            // The square root spreads particles evenly over the area: a random 0.25 lands at half
            // the radius, which encloses a quarter of the circle.
            local = dir * (radius * std::sqrt(rng.Value()));
            break;
        }
        case EmitterShape::Box:
            local = {rng.Range(-boxSize.x / 2, boxSize.x / 2), rng.Range(-boxSize.y / 2, boxSize.y / 2), 0};
            break;
    }
    Particle p;
    // The lower bound keeps the division by lifetime in Collect away from zero.
    p.lifetime = std::max(1e-3f, RandomIn(rng, startLifetime));
    p.size = RandomIn(rng, startSize);
    p.color = startColor;
    p.rotation = RandomIn(rng, startRotation);
    p.spin = RandomIn(rng, angularVelocity);
    if (p.spin != 0 && rng.Value() < 0.5f) p.spin = -p.spin;
    // Turns per second become radians per second: 0.5 gives about 3.14. The random phase keeps
    // flakes from flipping in step.
    p.tumbleRate = 2 * kPi * RandomIn(rng, tumbleRate);
    if (p.tumbleRate != 0) p.tumblePhase = rng.Range(0.0f, 2 * kPi);
    float speed = RandomIn(rng, startSpeed);
    if (simulationSpace == SimulationSpace::World) {
        p.position = toWorld.MultiplyPoint(local) - emitterShift;
        // Normalized after the transform, so the emitter's scale moves the spawn point but does
        // not change the speed.
        p.velocity = toWorld.MultiplyVector(dir).Normalized() * speed;
    } else {
        p.position = local;
        p.velocity = dir * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::OnUpdate() {
    Scene* s = scene();
    if (!s) return;
    Simulate(s->time.deltaTime);
    // Without the test of _played, an effect still waiting for its first Play would be destroyed
    // at once.
    if (destroyWhenDone && _played && isStopped() && gameObject()) s->Destroy(gameObject());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (!_emitting && _particles.empty()) {
        _playing = false;  // nothing to age, move or emit
        return;
    }
    // Age and move what is there.
    Vec3 gravity{0, kGravity * gravityModifier, 0};
    // Local particles move in the emitter's axes, so world gravity is turned into them and still
    // pulls down when the emitter is tilted.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().rotation().Inverse() * gravity;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the floor of 0 makes a long step stop a
    // particle instead of reversing it.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        p.tumblePhase += p.tumbleRate * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_emitting) {
        if (_particles.empty()) _playing = false;  // a finished one-shot effect
        return;
    }

    Mat4 toWorld = transform().localToWorld();
    Vec3 here = transform().position();
    Vec3 moved = _hasLastPosition ? here - _lastPosition : Vec3{};
    _lastPosition = here;
    _hasLastPosition = true;

    // Continuous emission, spread back along the frame's movement so a fast emitter leaves a line.
    float due = rateOverTime * dt + rateOverDistance * moved.Length() + _rateCarry;
    int n = static_cast<int>(due);
    _rateCarry = due - static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // For four particles this gives 0.75, 0.5, 0.25 and 0 of the movement, so the last one
        // starts at the current position.
        float back = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n);
        SpawnOne(toWorld, simulationSpace == SimulationSpace::World ? moved * back : Vec3{});
    }

    // Bursts whose time falls in this frame's share of the cycle; a long frame may wrap cycles.
    float before = _time;
    _time += dt;
    // With a duration of 1, a step from 0.9 to 1.2 checks bursts in 0.9 to 1, then wraps and
    // checks 0 to 0.2. The start counts and the end does not, so no burst fires twice at a
    // boundary. The limit bounds the work when the duration is tiny.
    for (int cycles = 0; cycles < 100; ++cycles) {
        float end = std::min(_time, duration);
        for (const ParticleBurst& b : bursts)
            if (b.time >= before && b.time < end) Emit(b.count);
        if (_time < duration) break;
        // A zero duration cannot be wrapped by subtraction: a looping effect goes on emitting by
        // rate, but its bursts never fall inside a cycle.
        if (!looping || duration <= 0) {
            _emitting = looping;
            break;
        }
        _time -= duration;
        before = 0;
    }
}

void ParticleSystem::Collect(DrawList& list, const RenderView& view) {
    if (_particles.empty()) return;
    const std::shared_ptr<Texture> none;
    const auto& tex = solid ? none : texture && texture->width() > 0 ? texture : Texture::SoftDot();
    float depth = 0;
    // The emitter's own depth sorts the whole effect as one item.
    view.WorldToPixel(transform().position(), &depth);
    list.Begin(tex, {band, sortingOrder, depth}, blendMode);
    Mat4 toWorld = transform().localToWorld();
    bool local = simulationSpace == SimulationSpace::Local;
    float ppu = view.pixelsPerUnit();
    // A gradient asset replaces both key lists, even where one of its own is empty.
    const auto& colorKeys = colorGradient ? colorGradient->colorKeys : colorOverLifetime;
    const auto& alphaKeys = colorGradient ? colorGradient->alphaKeys : alphaOverLifetime;
    bool tint = !colorKeys.empty() || !alphaKeys.empty();
    for (const Particle& p : _particles) {
        float t = Clamp01(p.age / p.lifetime);
        Color c = tint ? p.color * EvaluateGradient(colorKeys, alphaKeys, t) : p.color;
        // Half the width in pixels: size 0.2 with endSize 0.5 at the end of life and 100 pixels
        // per unit gives 5.
        float half = p.size * Lerp(1.0f, endSize, t) * ppu / 2;
        Vec2 centre = view.WorldToPixel(local ? toWorld.MultiplyPoint(p.position) : p.position);
        // Upright square particles need no sine or cosine, so they take this shorter path.
        if (p.rotation == 0 && p.tumbleRate == 0 && aspect == 1) {
            list.AddQuad(
                {{centre.x - half, centre.y - half}, c, {0, 0}}, {{centre.x + half, centre.y - half}, c, {1, 0}},
                {{centre.x + half, centre.y + half}, c, {1, 1}}, {{centre.x - half, centre.y + half}, c, {0, 1}});
            continue;
        }
        // A flake turning over shows its edge, then its darker back.
        float hx = half, hy = half * aspect;
        if (p.tumbleRate != 0) {
            float face = std::cos(p.tumblePhase);
            // The floor keeps a flake seen edge-on visible as a thin strip.
            hx *= std::max(0.12f, std::fabs(face));
            if (face < 0) c = Color{c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        }
        float a = p.rotation * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Half-width and half-height vectors turned by the rotation; the corners are the centre
        // plus or minus each.
        Vec2 ux{cs * hx, sn * hx}, uy{-sn * hy, cs * hy};
        list.AddQuad({centre - ux - uy, c, {0, 0}}, {centre + ux - uy, c, {1, 0}}, {centre + ux + uy, c, {1, 1}},
                     {centre - ux + uy, c, {0, 1}});
    }
}

}  // namespace engine
