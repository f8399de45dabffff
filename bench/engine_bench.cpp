// Engine core costs: cloning a level-sized template, and one frame of the loop.
#include <benchmark/benchmark.h>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Carries a vector, a number and an object reference, so a clone meets three kinds of field. Its
// update is one small addition, which keeps the component's own work low in the frame timing.
struct BenchMover : Component {
    Vec3 velocity{1, 0, 0};
    float speed = 2;
    Ref<SceneObject> target;
    void Reflect(Reflector& r) override {
        Component::Reflect(r);
        r("velocity", velocity);
        r("speed", speed);
        r("target", target);
    }
    void OnUpdate() override { velocity.x += speed * 1e-6f; }
};
// Adds a string and a vector to what is cloned. It has no OnUpdate of its own.
struct BenchTag : Component {
    std::string label = "tag";
    std::vector<float> values{1, 2, 3};
    void Reflect(Reflector& r) override {
        Component::Reflect(r);
        r("label", label);
        r("values", values);
    }
};
ENGINE_REGISTER_COMPONENT(BenchMover, "BenchMover", 0);
ENGINE_REGISTER_COMPONENT(BenchTag, "BenchTag", 0);

std::unique_ptr<SceneObject> MakeTemplate(int objects) {
    auto root = std::make_unique<SceneObject>("Map");
    std::vector<SceneObject*> all{root.get()};
    for (int i = 1; i < objects; ++i) {
        // Parts 1 to 3 hang from the root, 4 to 7 from part 1, and part 299 from part 74. i / 4 is
        // below i, so the parent already exists.
        SceneObject* parent = all[static_cast<size_t>(i / 4)];
        all.push_back(parent->CreateChild("Part" + std::to_string(i)));
    }
    for (size_t i = 0; i < all.size(); ++i) {
        auto* m = all[i]->AddComponent<BenchMover>();
        // Set after the whole tree is built, since a target can come later: object 1 points to
        // object 7. With 300 objects, object 50 points to itself.
        m->target = all[(i * 7) % all.size()];
        all[i]->AddComponent<BenchTag>();
    }
    return root;
}

void BM_Instantiate300Objects600Components(benchmark::State& state) {
    auto tmpl = MakeTemplate(300);
    Scene scene;
    for (auto _ : state) {
        SceneObject* copy = scene.Instantiate(*tmpl);
        // Removing the copy is left out of the timing, and keeps the scene from growing with each
        // iteration.
        state.PauseTiming();
        scene.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate300Objects600Components)->Unit(benchmark::kMicrosecond);

void BM_FrameOver10000Components(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 5000; ++i) {
        SceneObject* o = scene.CreateObject("O");
        o->AddComponent<BenchMover>();
        o->AddComponent<BenchTag>();
    }
    // One untimed frame first, so that work done only on the new objects' first frame stays out of
    // the measurement.
    scene.Frame(0.02f);
    for (auto _ : state) scene.Frame(0.02f);
}
BENCHMARK(BM_FrameOver10000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
