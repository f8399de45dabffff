/*
 * Every hook override here goes through Log, which appends "label:hook" to one journal, so the
 * order of entries is the order in which the hooks ran, across all objects. Reflect exposes the
 * same public fields that tests set directly, plus two operations that change counter. Nothing
 * here empties the journal, so a test that reads it must allow for earlier entries.
 */
#pragma once
// Small components for engine tests: they record the hooks they receive into a shared journal.
#include <string>
#include <vector>

#include "engine/common/event.h"
#include "engine/resources/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace testing_components {

// An inline function's static local is one object for the whole program, so all test files share
// this vector.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
public:
    std::string label = "r";
    int counter = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Recorder> peer;
    engine::BoundEvent<int> onFire;
    std::vector<engine::Ref<Recorder>> others;

    void Reflect(engine::Reflector& r) override {
        Component::Reflect(r);
        r("label", label);
        r("counter", counter);
        r("target", target);
        r("peer", peer);
        r("onFire", onFire);
        r("others", others);
        r.Op("Add", [this](int n) { counter += n; });
        r.Op("Bump", [this] { ++counter; });
    }
    // Reads label when the hook runs: a hook that fires before the test sets a label is logged
    // under the default, as in "r:create".
    void Log(const char* hook) { Journal().push_back(label + ":" + hook); }
    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override { Log("start"); }
    void OnFixedUpdate() override { Log("fixed"); }
    void OnUpdate() override { Log("update"); }
    void OnLateUpdate() override { Log("late"); }
    void OnDisable() override { Log("disable"); }
    void OnPause(bool p) override { Log(p ? "pause" : "resume"); }
    void OnQuit() override { Log("quit"); }
    void OnDestroy() override { Log("destroy"); }
};

// Created before Recorder within one load.
class EarlyRecorder : public Recorder {};

}  // namespace testing_components

namespace testing_components {

// A data asset for resource tests.
class TestAsset : public engine::Asset {
public:
    ENGINE_ASSET_TYPE("TestAsset");
    int value = 0;
    std::shared_ptr<TestAsset> next;
    void Reflect(engine::Reflector& r) override {
        r("value", value);
        r("next", next);
    }
};

}  // namespace testing_components
