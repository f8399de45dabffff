#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "temp_resources.h"
#include "test_components.h"

using namespace engine;
using testing_components::Recorder;
using testing_components::TestAsset;

namespace {

TEST(TemplateTest, AuthoredBindingsCallOperationsWithConstantOrEventArguments) {
    TempResources res;
    res.Write("Level.json", R"({
      "version": 1, "name": "Level",
      "components": [{ "type": "TestRecorder", "label": "switch",
        "onFire": [
          { "target": "Door#TestRecorder", "op": "Add", "arg": 5 },
          { "target": "Door", "op": "Add" },
          { "target": "Door", "op": "counter", "arg": 100 },
          { "target": "Door", "op": "Add", "arg": 1 },
          { "target": "Lamp", "op": "SetActive", "arg": false }
        ] }],
      "children": [
        { "name": "Door", "position": [2, 0], "rotation": 90, "components": [{ "type": "TestRecorder" }] },
        { "name": "Lamp" }
      ]
    })");
    auto prefab = Resources::LoadPrefab("Level");
    ASSERT_TRUE(prefab);
    Scene scene;
    SceneObject* level = scene.Instantiate(*prefab->root);
    auto* door = level->Find("Door")->GetComponent<Recorder>();
    EXPECT_NEAR(level->Find("Door")->transform().localRotation().ZAngle(), 90, 1e-3);
    level->GetComponent<Recorder>()->onFire.Invoke(3);
    // 5, then the event's own 3, then the field written to 100, then one more.
    EXPECT_EQ(door->counter, 101);
    EXPECT_FALSE(level->Find("Lamp")->activeSelf());
    EXPECT_EQ(prefab->root->Find("Door")->GetComponent<Recorder>()->counter, 0);
}

TEST(TemplateTest, ErrorsNameTheFileAndTheJsonPathAndLoadingGoesOn) {
    TempResources res;
    res.Write("Broken.json", R"({
      "name": "Broken",
      "children": [
        { "name": "A", "components": [
          { "type": "TestRecorder", "counter": "seven", "peer": "Nowhere", "colour": 1,
            "onFire": [{ "target": "A", "op": "Fly" }] },
          { "type": "NoSuchComponent" } ] },
        { "name": "B", "layer": "NoSuchLayer", "scal": 2 }
      ]
    })");
    LogCapture log;
    auto prefab = Resources::LoadPrefab("Broken");
    ASSERT_TRUE(prefab);  // what could be loaded is there
    ASSERT_NE(prefab->root->Find("A"), nullptr);
    EXPECT_NE(prefab->root->Find("A")->GetComponent<Recorder>(), nullptr);
    const std::string file = res.File("Broken.json");
    for (const char* expected : {
             "/children/0/components/0/counter: expected an integer, got \"seven\"",
             "/children/0/components/0/peer: no object \"Nowhere\"",
             "/children/0/components/0/colour: unknown field",
             "/children/0/components/0/onFire/0/op: no operation \"Fly\"",
             "/children/0/components/1/type: unknown component type \"NoSuchComponent\"",
             "/children/1/layer: unknown layer",
             "/children/1/scal: unknown field"}) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": " + expected)) << expected;
    }
}

TEST(TemplateTest, InvalidJsonIsReportedWithTheFileName) {
    TempResources res;
    res.Write("Bad.json", "{ \"name\": ");
    LogCapture log;
    EXPECT_EQ(Resources::LoadPrefab("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, res.File("Bad.json") + ": not valid JSON"));
    EXPECT_EQ(Resources::LoadAsset("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no resource \"Missing\""));
}

TEST(TemplateTest, NestedInstancesAndAssetReferences) {
    TempResources res;
    res.Write("Data/B.json", R"({ "type": "TestAsset", "value": 2 })");
    res.Write("Data/A.json", R"({ "type": "TestAsset", "value": 1, "next": "Data/B" })");
    res.Write("Parts/Crate.json", R"({ "name": "Crate", "components": [{ "type": "TestRecorder", "counter": 4 }] })");
    res.Write("Map.json", R"({ "name": "Map", "children": [
        { "instance": "Parts/Crate", "name": "Crate1", "position": [3, 1] },
        { "instance": "Parts/Crate", "name": "Crate2", "active": false,
          "set": { ".#TestRecorder": { "counter": 9, "target": "Crate1" } } },
        { "instance": "Parts/Crate", "name": "Crate3", "set": { "Lid#TestRecorder": {}, ".#Nope": {} } } ] })");
    LogCapture log;
    auto all = Resources::LoadAll<TestAsset>("Data");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "A");
    EXPECT_EQ(all[0]->next, all[1]);  // one shared instance per resource path
    EXPECT_EQ(all[1]->value, 2);

    auto map = Resources::LoadPrefab("Map");
    ASSERT_TRUE(map);
    SceneObject* c1 = map->root->Find("Crate1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->GetComponent<Recorder>()->counter, 4);
    EXPECT_EQ(c1->transform().localPosition(), (Vec3{3, 1, 0}));
    EXPECT_FALSE(map->root->Find("Crate2")->activeSelf());
    // "set" changes the instanced template's own fields, with references into this file.
    auto* crate2 = map->root->Find("Crate2")->GetComponent<Recorder>();
    EXPECT_EQ(crate2->counter, 9);
    EXPECT_EQ(crate2->target.get(), c1);
    EXPECT_EQ(Resources::LoadPrefab("Parts/Crate")->root->GetComponent<Recorder>()->counter, 4);

    EXPECT_TRUE(log.Contains(LogLevel::Error, "/children/2/set/Lid#TestRecorder: no object \"Lid\" in the instance"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/children/2/set/.#Nope: no Nope there"));

    all.clear();
    map.reset();
    EXPECT_GE(Resources::UnloadUnusedAssets(), 4);  // A, B, the crate template and the map
}

}  // namespace
