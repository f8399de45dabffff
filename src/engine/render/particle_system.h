#pragma once
// A simple particle effect: particles emitted at a rate per second, per metre moved and in timed
// bursts from a cone, circle or box, moving under gravity and drag, growing or shrinking and
// changing colour over their life, drawn as camera-facing quads that may spin and tumble (a paper
// flake turning over). Enough for a boost flame, a friction trail, a coin burst, a water jet or
// confetti. Play, Stop and Clear act on child effects too
// unless told otherwise. Randomness comes from the scene's seeded effects generator, apart from
// the game's own, so effects never change how a run plays.
#include <memory>
#include <vector>

#include "engine/common/random.h"
#include "engine/render/gradient.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

enum class EmitterShape { Cone = 0, Circle = 1, Box = 2 };
enum class SimulationSpace { World = 0, Local = 1 };
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };
std::span<const EnumName> ReflectEnumNames(EmitterShape);
std::span<const EnumName> ReflectEnumNames(SimulationSpace);
std::span<const EnumName> ReflectEnumNames(BlendMode);
std::span<const EnumName> ReflectEnumNames(DrawBand);

struct ParticleBurst {
    float time = 0;  // seconds after the start of each cycle
    int count = 10;
    void Reflect(Reflector& r) {
        r("time", time);
        r("count", count);
    }
};

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;
    float rotation = 0;  // degrees
    float spin = 0;  // degrees per second
    float tumblePhase = 0;  // radians; the quad's width follows its cosine
    float tumbleRate = 0;  // radians per second
};

class ParticleSystem : public Renderer {
public:
    // Ranges are [min, max]; each particle draws its value uniformly between them.
    float duration = 1;  // length of one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{2, 2};
    Vec2 startSize{0.2f, 0.2f};
    float aspect = 1;  // height over width of each quad (start and end size are its width)
    Vec2 startRotation{0, 0};  // degrees
    Vec2 angularVelocity{0, 0};  // degrees per second; each particle spins one way or the other
    Vec2 tumbleRate{0, 0};  // turns per second a flake flips over (0: flat)
    Color startColor = Color::White();
    // Multiplies the start colour over each particle's life (empty: no change).
    std::vector<GradientColorKey> colorOverLifetime;
    std::vector<GradientAlphaKey> alphaOverLifetime;
    std::shared_ptr<Gradient> colorGradient;  // a shared gradient asset; wins over the keys above
    float endSize = 1;  // size at the end of life, as a multiple of the start size
    float gravityModifier = 0;
    float drag = 0;  // fraction of speed lost per second
    float rateOverTime = 10;
    float rateOverDistance = 0;  // per metre the emitter moves
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    EmitterShape shape = EmitterShape::Cone;
    float angle = 25;  // cone: half-angle around the object's up, degrees
    float radius = 0;  // cone: width of the base; circle: radius
    Vec2 boxSize{1, 1};  // box: the emitting area
    SimulationSpace simulationSpace = SimulationSpace::World;
    std::shared_ptr<Texture> texture;  // null: a soft round dot
    bool solid = false;  // plain filled quads (paper, chips) instead of the texture or dot
    BlendMode blendMode = BlendMode::Alpha;
    // "world": among the scene's objects; "screen": over the game's canvases (sortingOrder among
    // them), for a celebration in front of a screen.
    DrawBand band = DrawBand::World;
    // A one-shot effect clone removes its object once it has played and its last particle died.
    bool destroyWhenDone = false;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnUpdate() override;
    void Collect(DrawList& list, const RenderView& view) override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    // Advances the effect by `dt` seconds (the frame loop does this with the game time).
    void Simulate(float dt);

    // From Play until Stop; an effect that does not loop also stops once its cycle is over and
    // its last particle has died.
    bool isPlaying() const { return _playing; }
    // Emitting: from Play until Stop, or until the end of a cycle that does not loop.
    bool isEmitting() const { return _emitting; }
    // Not playing and no particle left.
    bool isStopped() const { return !_playing && _particles.empty(); }
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    float time() const { return _time; }

private:
    template <class F> void ForEach(bool withChildren, F&& f);
    void SpawnOne(const Mat4& toWorld, Vec3 emitterShift);
    Random& Rng();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0;  // within the current cycle
    float _rateCarry = 0;
    Vec3 _lastPosition;
    bool _hasLastPosition = false;
    bool _played = false;
};

}  // namespace engine
