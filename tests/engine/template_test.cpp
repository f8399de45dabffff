/*
 * Checks loading JSON content into templates and assets, and cloning templates into a scene. A
 * test writes files into a TempResources folder, loads them by path without the extension, and
 * compares the template or its live clone with what was written. Recorder is the probe: its
 * counter shows which event bindings ran. A LogCapture has to exist before the load whose errors
 * are checked, since LoadPrefab and LoadAsset report mistakes through the log.
 */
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
    // Bindings run in the order listed. One without "arg" passes on the event's own argument. "op"
    // may name an operation or a field to write, and a target without "#Type" can also mean the
    // object itself, as SetActive on Lamp does.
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
    // The clone's bindings call the clone's own Door, so the template's counter stays 0.
    EXPECT_EQ(prefab->root->Find("Door")->GetComponent<Recorder>()->counter, 0);
}

TEST(TemplateTest, ErrorsNameTheFileAndTheJsonPathAndLoadingGoesOn) {
    TempResources res;
    // Seven mistakes in one file, yet A and its recorder survive: a bad field does not cost the
    // component that holds it.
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
    for (const char* expected :
         {"/children/0/components/0/counter: expected an integer, got \"seven\"",
          "/children/0/components/0/peer: no object \"Nowhere\"", "/children/0/components/0/colour: unknown field",
          "/children/0/components/0/onFire/0/op: no operation \"Fly\"",
          "/children/0/components/1/type: unknown component type \"NoSuchComponent\"",
          "/children/1/layer: unknown layer", "/children/1/scal: unknown field"}) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": " + expected)) << expected;
    }
}

TEST(TemplateTest, InvalidJsonIsReportedWithTheFileName) {
    TempResources res;
    res.Write("Bad.json", "{ \"name\": ");
    LogCapture log;
    EXPECT_EQ(Resources::LoadPrefab("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, res.File("Bad.json") + ":1:11: not valid JSON"));
    EXPECT_EQ(Resources::LoadAsset("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no resource \"Missing\""));
}

TEST(TemplateTest, NoResourceThrowsPastTheLoader) {
    // Each used to abort the game: an exception out of nlohmann or a stack overflow.
    struct Case {
        const char* file;
        std::string text;
        std::string error;  // after "<file>"
    };
    // Recursing through 200000 levels would exhaust the stack, so the depth has to be limited. In
    // Deep.json 54 characters and three levels come before the first of these brackets; the 62nd
    // opens level 65, at column 54 + 62 = 116.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // The numbers are out of range for their types: 1e400 for a double, 1e39 for a float, and 1e10
    // for a 32-bit int. A float reaches about 3.4e38, so the 3e38 beside it still fits, and 1e10
    // is a whole number, so only its size refuses it.
    const Case cases[] = {
        {"TypeNumber.json", R"({ "type": 5, "value": 1 })", ": /type: expected the asset type's name, got 5"},
        {"TypeList.json", R"({ "type": ["TestAsset"] })",
         ": /type: expected the asset type's name, got [\"TestAsset\"]"},
        {"Huge.json", "{ \"type\": \"TestAsset\",\n  \"value\": 1e400 }", ":2:12: not valid JSON (number overflow"},
        {"Deep.json", R"({ "components": [{ "type": "TestRecorder", "counter": )" + deep + " }] }",
         ":1:116: nested deeper than 64 levels"},
        {"FloatOverflow.json", R"({ "position": [3e38, 1e39] })", ": /position: expected [x, y]"},
        {"IntOverflow.json", R"({ "components": [{ "type": "TestRecorder", "counter": 1e10 }] })",
         ": /components/0/counter: expected an integer from -2147483648 to 2147483647, got 10000000000"},
    };
    TempResources res;
    for (const Case& c : cases) res.Write(c.file, c.text);
    for (const Case& c : cases) {
        LogCapture log;
        // Drops the five characters of ".json", as resources are named without it.
        std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 5);
        Resources::LoadAsset(name);
        EXPECT_TRUE(log.Contains(LogLevel::Error, res.File(c.file) + c.error)) << c.file;
        // Keeps messages short even for Deep.json, whose text runs to over 400000 characters.
        for (auto& e : log.entries()) EXPECT_LT(e.text.size(), 300u) << c.file;
    }
}

TEST(TemplateTest, NestedInstancesAndAssetReferences) {
    TempResources res;
    // B is written before A, yet LoadAll is expected to give A first, so the order does not follow
    // the writing.
    res.Write("Data/B.json", R"({ "type": "TestAsset", "value": 2 })");
    res.Write("Data/A.json", R"({ "type": "TestAsset", "value": 1, "next": "Data/B" })");
    res.Write("Parts/Crate.json", R"({ "name": "Crate", "components": [{ "type": "TestRecorder", "counter": 4 }] })");
    // A key in "set" is a path inside the instance, "." for its root, with "#Type" to pick a
    // component. Crate3's two entries name nothing that exists and are reported without stopping
    // the map.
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
    // The file gives two numbers; z is filled with 0.
    EXPECT_EQ(c1->transform().localPosition(), (Vec3{3, 1, 0}));
    EXPECT_FALSE(map->root->Find("Crate2")->activeSelf());
    // "set" changes the instanced template's own fields, with references into this file.
    auto* crate2 = map->root->Find("Crate2")->GetComponent<Recorder>();
    EXPECT_EQ(crate2->counter, 9);
    EXPECT_EQ(crate2->target.get(), c1);
    // The override went to the instance only: the shared template keeps its 4.
    EXPECT_EQ(Resources::LoadPrefab("Parts/Crate")->root->GetComponent<Recorder>()->counter, 4);

    EXPECT_TRUE(log.Contains(LogLevel::Error, "/children/2/set/Lid#TestRecorder: no object \"Lid\" in the instance"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/children/2/set/.#Nope: no Nope there"));

    // Assets still held are not unused, so both handles go first; c1 and crate2 point into the map
    // and must not be used after this. The check is for at least 4, since resources left by other
    // tests may go as well.
    all.clear();
    map.reset();
    EXPECT_GE(Resources::UnloadUnusedAssets(), 4);  // A, B, the crate template and the map
}

}  // namespace

namespace {

// A hub template cloned live as "Hub(Clone)", and a level whose binding reaches into it.
void WriteHubAndLevel(const TempResources& res, const char* version) {
    res.Write(
        "Hub.json",
        R"({ "name": "Hub", "children": [ { "name": "Panel", "components": [ { "type": "TestRecorder" } ] } ] })");
    // The version is spliced in as text because targets such as "/Hub/Panel" need format version
    // 2.
    res.Write("Level.json", std::string(R"({ "version": )") + version + R"(, "name": "Level",
      "components": [ { "type": "TestRecorder", "onFire": [ { "target": "/Hub/Panel#TestRecorder", "op": "Add", "arg": 2 } ] } ] })");
}

TEST(SceneReferenceTest, ABindingReachesAnObjectOfTheLiveSceneByItsTemplateName) {
    TempResources res;
    WriteHubAndLevel(res, "2");
    LogCapture log;
    Scene scene;
    // The hub goes live before the level, so the reference can be resolved when the level is
    // cloned.
    SceneObject* hub = scene.Instantiate(*Resources::LoadPrefab("Hub")->root);
    ASSERT_EQ(hub->name, "Hub(Clone)");
    auto level = Resources::LoadPrefab("Level");
    ASSERT_TRUE(level);
    // Two clones of the level both find the hub's panel; the template itself points nowhere.
    SceneObject* a = scene.Instantiate(*level->root);
    // The parent makes no difference: a leading "/" starts at the top of the scene, not at the
    // clone.
    SceneObject* b = scene.Instantiate(*level->root, hub);
    a->GetComponent<Recorder>()->onFire.Invoke(0);
    b->GetComponent<Recorder>()->onFire.Invoke(0);
    // Two clones fire once each and add 2 each.
    EXPECT_EQ(hub->Find("Panel")->GetComponent<Recorder>()->counter, 4);
    EXPECT_FALSE(level->root->GetComponent<Recorder>()->onFire.persistentCalls[0].target.object());
    // gtest evaluates the message only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
}

TEST(SceneReferenceTest, ATargetMissingWhenTheCloneGoesLiveIsLookedUpWhenTheEventFires) {
    TempResources res;
    WriteHubAndLevel(res, "2");
    Scene scene;
    SceneObject* level = scene.Instantiate(*Resources::LoadPrefab("Level")->root);
    auto& onFire = level->GetComponent<Recorder>()->onFire;
    {
        LogCapture log;
        onFire.Invoke(0);
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "scene reference /Hub/Panel#TestRecorder: no object \"/Hub/Panel\" in the scene"));
    }
    // The failed lookup is not final: the next Invoke searches again and finds the hub. Only that
    // call counts, giving 2.
    SceneObject* hub = scene.Instantiate(*Resources::LoadPrefab("Hub")->root);
    onFire.Invoke(0);
    EXPECT_EQ(hub->Find("Panel")->GetComponent<Recorder>()->counter, 2);
    // Found once, kept: it follows the object, not the name.
    hub->name = "Renamed";
    // "/Hub" no longer matches the object's name, so a new lookup would fail; the kept target
    // takes the counter from 2 to 4.
    onFire.Invoke(0);
    EXPECT_EQ(hub->Find("Panel")->GetComponent<Recorder>()->counter, 4);
}

TEST(SceneReferenceTest, MalformedOrMisplacedSceneReferencesAreLoadErrors) {
    TempResources res;
    // A reference of the kind version 2 accepts is an error in a version 1 file, though the prefab
    // itself still loads.
    res.Write("Old.json", R"({ "version": 1, "name": "Old",
      "components": [ { "type": "TestRecorder", "onFire": [ { "target": "/Hub#TestRecorder", "op": "Add" } ] } ] })");
    // Three bindings fail in three ways: an unknown type, an unknown operation and a path without
    // an object name. peer fails because it is a plain field, not a binding.
    res.Write("Level.json", R"({ "version": 2, "name": "Level",
      "components": [ { "type": "TestRecorder", "peer": "/Hub/Panel#TestRecorder",
        "onFire": [ { "target": "/Hub#NoSuchType", "op": "Add" },
                    { "target": "/Hub#TestRecorder", "op": "Fly" },
                    { "target": "/#TestRecorder", "op": "Add" },
                    { "target": "/Hub/Panel#TestRecorder", "op": "Bump" } ] } ] })");
    LogCapture log;
    auto level = Resources::LoadPrefab("Level");
    ASSERT_TRUE(level);
    const std::string file = res.File("Level.json");
    for (const char* expected :
         {"/components/0/peer: a scene reference (\"/...\") can only be the target of an event binding",
          "/components/0/onFire/0/target: unknown component type \"NoSuchType\"",
          "/components/0/onFire/1/op: no operation \"Fly\" on TestRecorder",
          "/components/0/onFire/2/target: expected \"/Root/Path\" or \"/Root/Path#Type\""})
        EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": " + expected)) << expected;
    // The one good binding stays.
    ASSERT_EQ(level->root->GetComponent<Recorder>()->onFire.persistentCalls.size(), 1u);
    EXPECT_TRUE(Resources::LoadPrefab("Old"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        res.File("Old.json") + ": /components/0/onFire/0/target: scene references need content format version 2"));
}

TEST(TemplateTest, SetPlacesShowsAndHidesObjectsInsideAnInstance) {
    TempResources res;
    res.Write("Parts/Pad.json", R"({ "name": "Pad", "children": [
        { "name": "Art", "scale": [4, 0.1, 1], "children": [ { "name": "Glow", "active": false } ] } ] })");
    // Overrides may reach objects below the instance's root, as "Art/Glow" does. The root's own
    // position may not be set here: it goes beside "instance", as in Long.
    res.Write("Map.json", R"({ "version": 2, "name": "Map", "children": [
        { "name": "Long", "instance": "Parts/Pad", "position": [5, 0],
          "set": { "Art": { "scale": [7, 0.1, 1], "position": [0, 0.5] }, "Art/Glow": { "active": true, "tag": "Car" } } },
        { "name": "Bad", "instance": "Parts/Pad",
          "set": { ".": { "position": [1, 1] }, "Lid": { "scale": 2 }, "Art": { "mesh": "X" } } } ] })");
    LogCapture log;
    auto map = Resources::LoadPrefab("Map");
    ASSERT_TRUE(map);
    SceneObject* art = map->root->Find("Long/Art");
    // The scale is replaced, not multiplied: 7 rather than 4 * 7 = 28.
    EXPECT_EQ(art->transform().localScale(), (Vec3{7, 0.1f, 1}));
    EXPECT_EQ(art->transform().localPosition(), (Vec3{0, 0.5f, 0}));
    EXPECT_TRUE(map->root->Find("Long/Art/Glow")->activeSelf());
    EXPECT_EQ(map->root->Find("Long/Art/Glow")->tag, "Car");
    // The refused entries leave Bad's Art as the template has it.
    EXPECT_EQ(map->root->Find("Bad/Art")->transform().localScale(), (Vec3{4, 0.1f, 1}));
    EXPECT_EQ(Resources::LoadPrefab("Parts/Pad")->root->Find("Art")->transform().localScale(), (Vec3{4, 0.1f, 1}));
    const std::string file = res.File("Map.json");
    for (const char* expected :
         {"/children/1/set/.: the instance's own placement goes beside \"instance\"",
          "/children/1/set/Lid: no object \"Lid\" in the instance", "/children/1/set/Art/mesh: unknown field"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": " + expected)) << expected;
}

TEST(ContentVersionTest, NewerFormatsAreRefusedNamingTheFileOlderOnesAreRead) {
    TempResources res;
    // Built from the constant, so it stays one too new when the format version rises.
    const std::string newer = std::to_string(kContentFormatVersion + 1);
    res.Write("Future.json", R"({ "version": )" + newer + R"(, "name": "Future" })");
    res.Write("FutureData.json", R"({ "type": "TestAsset", "version": )" + newer + R"(, "value": 3 })");
    res.Write("Zero.json", R"({ "version": 0, "name": "Zero" })");
    // A version belongs to the root of a file; on a child it is an unknown field, and the prefab
    // still loads.
    res.Write("Nested.json", R"({ "version": 1, "name": "Nested", "children": [ { "name": "A", "version": 1 } ] })");
    res.Write("Old.json",
              R"({ "version": 1, "name": "Old", "components": [ { "type": "TestRecorder", "counter": 3 } ] })");
    res.Write("OldData.json", R"({ "type": "TestAsset", "version": 1, "value": 3 })");
    res.Write("Unversioned.json", R"({ "name": "Unversioned" })");
    LogCapture log;
    for (const char* path : {"Future", "FutureData"}) {
        std::string error;
        // The reason comes back through the string, with null as the result.
        EXPECT_EQ(Resources::TryLoadAsset(path, error), nullptr) << path;
        EXPECT_EQ(error,
                  res.File(std::string(path) + ".json") + ": /version: written for content format version " + newer +
                      "; this build reads versions up to " + std::to_string(kContentFormatVersion));
    }
    std::string error;
    EXPECT_EQ(Resources::TryLoadAsset("Zero", error), nullptr);
    EXPECT_NE(error.find("Zero.json: /version: expected a format version"), std::string::npos) << error;
    EXPECT_TRUE(Resources::LoadPrefab("Nested"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, res.File("Nested.json") + ": /children/0/version: unknown field"));

    // Nested's error has to go, as the end of the test expects that old and unversioned files log
    // nothing.
    log.Clear();
    auto old = Resources::LoadPrefab("Old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->root->GetComponent<Recorder>()->counter, 3);
    auto data = Resources::Load<TestAsset>("OldData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value, 3);
    EXPECT_TRUE(Resources::LoadPrefab("Unversioned"));
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
}

}  // namespace
