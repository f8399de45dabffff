/*
 * Builds a small playable game from JSON templates written into a temporary resource folder, and
 * gives the flow tests helpers to load it, step it and press its buttons. The fixture's
 * constructor writes the templates and creates the services hub, Load clones the scene from them,
 * and Start adds the first frame. Probe components placed in the templates write their life-cycle
 * calls to one shared journal, which is emptied whenever a fixture is built, so a test can check
 * the order of events across maps, vehicles and screens.
 */
#include <gtest/gtest.h>

#include "game_scene_fixture.h"

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "flow/data_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"

namespace game_testing {

// The journal is created on first use and lives until the process ends, so it is shared by the
// tests of one run. The reference lets tests append to it or clear it.
std::vector<std::string>& FlowJournal() {
    static std::vector<std::string> journal;
    return journal;
}

namespace {

// The label comes from the template, so two clones of one template write the same entries: every
// clone of Map0 reports "map0:create", and a test tells them apart by order alone.
class FlowProbe : public engine::Component {
public:
    std::string label;
    void Reflect(engine::Reflector& r) override {
        Component::Reflect(r);
        r("label", label);
    }
    void OnCreate() override { FlowJournal().push_back(label + ":create"); }
    void OnEnable() override { FlowJournal().push_back(label + ":enable"); }
    void OnStart() override { FlowJournal().push_back(label + ":start"); }
    void OnDisable() override { FlowJournal().push_back(label + ":disable"); }
    void OnDestroy() override { FlowJournal().push_back(label + ":destroy"); }
};
// The quoted name is what a template's "type" must say to get this component.
ENGINE_REGISTER_COMPONENT(FlowProbe, "FlowProbe", engine::priority::kDefault);
// The smallest vehicle: the controller base alone, so the tests exercise switching, not driving.
class TestVehicle : public game::AVehicleController {
public:
    // Motion is the one thing handed over when vehicles are switched here; this type has no state
    // of its own to copy.
    void InitCopy(game::AVehicleController* copy) override { CopyMotionFrom(copy); }
};
ENGINE_REGISTER_COMPONENT(TestVehicle, "TestVehicle", engine::priority::kDefault);
}  // namespace
ENGINE_REGISTER_COMPONENT(EnableProbe, "EnableProbe", engine::priority::kDefault);
namespace {

// Map i has its spawn point at x = 10 * i + 5 and its finish at 10 * i + 9, so map 1 has 15 and
// 19. The trigger is 8 high and shifted up by 4, so it spans heights 0 to 8 and takes in the spawn
// height of 2.
std::string MapJson(int i) {
    std::string n = std::to_string(i);
    return R"({ "version": 1, "name": "Map)" + n + R"(",
      "components": [ { "type": "FlowProbe", "label": "map)" +
        n + R"(" }, { "type": "Map", "spawnpoint": "Spawn" } ],
      "children": [ { "name": "Spawn", "position": [)" +
        std::to_string(10 * i + 5) + R"(, 2] },
        { "name": "Finish", "position": [)" +
        std::to_string(10 * i + 9) + R"(, 0], "components": [
            { "type": "BoxCollider2D", "isTrigger": true, "size": [1, 8], "offset": [0, 4] },
            { "type": "CarTrigger", "onCarTrigger": [ { "target": "Finish#WinFlag", "op": "Win" } ] },
            { "type": "WinFlag" } ] } ] })";
}

// The name given is that of the skin, such as "CarRed", so journal entries show which skin was
// created and not just which vehicle.
std::string VehicleJson(const std::string& name) {
    return R"({ "version": 1, "name": ")" + name + R"(", "tag": "Car",
      "components": [ { "type": "TestVehicle", "yOffset": 0.5, "rbody2D": ".#RigidBody2D" }, { "type": "RigidBody2D" },
                      { "type": "BoxCollider2D", "size": [2, 1] }, { "type": "FlowProbe", "label": ")" +
        name + R"(" } ] })";
}

// One name serves as object name, component type and probe label, and the button's name is both
// the component's field and the child object. Screen("MenuHome", "bPlay", true) links field bPlay
// to "Canvas/MenuHome/bPlay#Button", so the result has to be placed directly under Canvas.
std::string Screen(const std::string& name, const std::string& button, bool active) {
    return R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + R"(,
      "components": [ { "type": "RectTransform" }, { "type": ")" +
        name + R"(", ")" + button + R"(": ")" + "Canvas/" + name + "/" + button +
        R"(#Button" }, { "type": "FlowProbe", "label": ")" + name + R"(" } ],
      "children": [ { "name": ")" +
        button + R"(", "components": [ { "type": "RectTransform" }, { "type": "Image" },
                                                                   { "type": "Button" } ] } ] })";
}

// numberMaps must equal the number of map files the constructor writes: a mismatch is logged as an
// error when the catalogue is created, and Load turns logged errors into test failures.
const char* kGameScene = R"({ "version": 1, "name": "Game",
  "components": [
    { "type": "Game", "menuHome": "Canvas/MenuHome#MenuHome", "menuGame": "Canvas/MenuGame#MenuGame",
      "menuLose": "Canvas/MenuLose#MenuLose", "menuWin": "Canvas/MenuWin#MenuWin" },
    { "type": "DataManager" },
    { "type": "ResourcesManager", "numberMaps": 3, "vehicleList": ["Vehicles/Car", "Vehicles/Drone", "Vehicles/Jet"] } ],
  "children": [
    { "name": "Player", "components": [ { "type": "Player", "carSelectorTemplate": "Vehicles/VehicleSelector",
        "vehicleCarousel": "Canvas/vehicleCarousel#Carousel",
        "carouselContent": "Canvas/vehicleCarousel/Content#CarouselContent" } ] },
    { "name": "Cam", "components": [ { "type": "Cam", "zvCamera": "Cam#Camera" }, { "type": "Camera" },
                                     { "type": "FollowCamera" } ] },
    { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
      "children": [ @SCREENS@,
        { "name": "vehicleCarousel", "components": [ { "type": "RectTransform", "sizeDelta": [1248, 400] },
                                                     { "type": "Carousel", "content": "Canvas/vehicleCarousel/Content#RectTransform" } ],
          "children": [ { "name": "Content", "components": [ { "type": "RectTransform" },
              { "type": "CarouselContent", "panelTemplate": "Canvas/vehicleCarousel/Content/Panel" } ],
            "children": [ { "name": "Panel", "active": false, "components": [ { "type": "RectTransform" },
                { "type": "UIVehicle", "image": "Canvas/vehicleCarousel/Content/Panel#Image",
                  "iLocked": "Canvas/vehicleCarousel/Content/Panel/Lock#Image" }, { "type": "Image" } ],
              "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] } ] } ] } ] })";

}  // namespace

GameSceneTest::GameSceneTest() {
    // Tearing down an earlier fixture's scene can leave ":destroy" entries behind, so the journal
    // is emptied before anything new is created.
    FlowJournal().clear();
    for (int i = 0; i < 3; ++i) folder.Write("Maps/Map" + std::to_string(i) + ".json", MapJson(i));
    folder.Write("Vehicles/VehicleSelector.json",
                 R"({ "version": 1, "name": "VehicleSelector", "components": [ { "type": "VehicleSelector" } ] })");
    for (const char* v : {"Car", "Drone", "Jet"}) {
        std::string name = v;
        // Each vehicle is a chain of files: Vehicles/Car names Skins/CarLine, which lists
        // Skins/CarRed and Skins/CarBlue, and each of these names its template under
        // Vehicles/Skins.
        folder.Write("Vehicles/" + name + ".json",
                     R"({ "type": "VehicleSO", "version": 1, "hUDType": "Car",
                     "skinLine": "Skins/)" +
                         name + R"(Line" })");
        folder.Write("Skins/" + name + "Line.json",
                     R"({ "type": "SkinLineSO", "version": 1,
                     "skins": ["Skins/)" +
                         name + R"(Red", "Skins/)" + name + R"(Blue"] })");
        for (const char* colour : {"Red", "Blue"}) {
            std::string skin = name + colour;
            // Red skins start unlocked and blue ones locked, so every vehicle has one skin of each
            // kind.
            folder.Write("Skins/" + skin + ".json",
                         R"({ "type": "SkinSO", "version": 1, "skinTemplate": "Vehicles/Skins/)" + skin +
                             R"(", "unlockedByDefault": )" + (std::string(colour) == "Red" ? "true" : "false") + " }");
            folder.Write("Vehicles/Skins/" + skin + ".json", VehicleJson(skin));
        }
    }
    std::string scene = kGameScene;
    std::string screens = Screen("MenuHome", "bPlay", true) + "," + Screen("MenuGame", "bBack", true) + "," +
        Screen("MenuLose", "bRetry", false) + "," + Screen("MenuWin", "bNext", false);
    // 9 is the length of "@SCREENS@"; renaming the marker means changing it too.
    scene.replace(scene.find("@SCREENS@"), 9, screens);
    folder.Write("Scenes/Game.json", scene);
    // The local string hides the member of the same name, hence the explicit this.
    this->scene = std::make_unique<engine::Scene>();
    hub = this->scene->CreateObject("ZVManager");
    hub->AddComponent<zorvan::kitbag::ZVManager>();
    hub->AddComponent<zorvan::kitbag::ZVDataManager>();
}

GameSceneTest::~GameSceneTest() {
    // The scene goes first, while the save store and the folder still exist for its components'
    // OnDestroy; the cached templates are dropped after the objects cloned from them.
    scene.reset();
    engine::Resources::ClearCache();
}

engine::SceneObject* StartShippedGame(engine::Scene& scene) {
    game::ZVBootstrapper::ExecuteZVManager(scene);
    auto prefab = engine::Resources::LoadPrefab("Scenes/Game");
    return prefab ? scene.Instantiate(*prefab->root) : nullptr;
}

engine::SceneObject* GameSceneTest::Load() {
    // The capture starts before the template is read, so errors from loading and from the creation
    // steps are both seen. They are reported as non-fatal failures, and the root is still
    // returned.
    engine::LogCapture log;
    auto prefab = engine::Resources::LoadPrefab("Scenes/Game");
    EXPECT_TRUE(prefab);
    if (!prefab) return nullptr;
    root = scene->Instantiate(*prefab->root);
    for (const auto& e : log.entries())
        if (e.level == engine::LogLevel::Error) ADD_FAILURE() << e.text;
    return root;
}

engine::SceneObject* GameSceneTest::Start() {
    Load();
    Frame();
    return root;
}

void GameSceneTest::Frame(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(0.02f);
}

// A failed ASSERT leaves this helper but not the calling test, which carries on without the click.
void GameSceneTest::Click(const std::string& path) {
    engine::SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->GetComponent<engine::Button>(), nullptr) << path;
    o->GetComponent<engine::Button>()->Click();
}

// Until Load has succeeded root is null, and the lookups built on it return null too.
engine::SceneObject* GameSceneTest::Find(const std::string& path) const { return root ? root->Find(path) : nullptr; }
game::Game* GameSceneTest::game() const { return root ? root->GetComponent<game::Game>() : nullptr; }
game::Map* GameSceneTest::map() const { return game() ? game()->map() : nullptr; }
engine::SceneObject* GameSceneTest::playerObject() const { return Find("Player"); }
// A store without the key counts as level 1, the level that plays Map0.
int GameSceneTest::level() const { return engine::SaveStore::Current().GetInt("LEVEL1", 1); }

}  // namespace game_testing
