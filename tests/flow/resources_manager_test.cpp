/*
 * Checks how ResourcesManager chooses the map for the saved level, how its number of maps is held
 * against the template files, and which vehicles it lists as unlocked. Most tests write their own
 * templates into a temporary folder and pass levels and unlock flags through a fresh save store;
 * one reads the game's authored resources instead. Random choices are checked against a second
 * generator with the same seed, which must make the same draws in the same order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/unused_asset_release.h"
#include "engine/common/log.h"
#include "engine/common/random.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/temp_resources.h"
#include "flow/data_manager.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "progression/skin_line_so.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"
#include "vehicles/vehicle_so.h"

using namespace engine;
using game::DataManager;
using game::Map;
using game::ResourcesManager;
using game::VehicleSO;
using ::testing::ElementsAre;

namespace {

constexpr float kFrame = 0.02f;

std::string MapTemplate(int i) {
    return R"({ "version": 1, "name": "Map)" + std::to_string(i) + R"(", "components": [ { "type": "Map" } ] })";
}

// A missing map becomes "none", so a comparison fails with a readable message where a null pointer
// would crash the test.
std::string NameOf(Map* map) { return map ? map->gameObject()->name : "none"; }

// A catalogue of `maps` templates, a data store and the two managers.
class CatalogueTest : public ::testing::Test {
protected:
    // The files are written before the catalogue enters the scene, because its creation step
    // compares numberMaps with the templates it finds.
    void Build(int maps, int ignoreFirst) {
        for (int i = 0; i < maps; ++i) folder.Write("Maps/Map" + std::to_string(i) + ".json", MapTemplate(i));
        SceneObject* managers = scene.CreateObject("Managers");
        data = managers->AddComponent<DataManager>();
        // The object is built outside the scene so that its fields are set before Adopt runs the
        // creation step; added to the scene directly, it would be created with its default
        // numbers.
        auto catalogue = std::make_unique<SceneObject>("Catalogue");
        catalogue_ = catalogue->AddComponent<ResourcesManager>();
        catalogue_->numberMaps = maps;
        catalogue_->ignoreFirstMapRandom = ignoreFirst;
        scene.Adopt(std::move(catalogue));
    }
    void SetLevel(int level) { saves.store.SetInt("LEVEL1", level); }
    // What the game does on a win: forget the cached map, advance the level.
    void Win() {
        // A kept choice is handed back by GetMap, so it has to be cleared for the new level to get
        // its own map.
        catalogue_->set_mapLast(nullptr);
        data->NextLevel();
    }

    FreshSaveStore saves;
    TempResources folder;
    // Declared after the store and the folder, the scene is destroyed before them.
    Scene scene;
    DataManager* data = nullptr;
    ResourcesManager* catalogue_ = nullptr;
};

TEST_F(CatalogueTest, CreationPublishesTheSharedReference) {
    Build(1, 0);
    EXPECT_EQ(game::ZVBehaviour::RESOURCESMANAGER.get(), catalogue_);
}

// Levels count from 1 and templates from 0, so level 20 plays Map19, the last of 20; random choice
// starts at level 21.
TEST_F(CatalogueTest, HandMadeLevelsPlayTheirOwnTemplate) {
    Build(20, 5);
    struct Case {
        int level;
        const char* map;
    };
    for (Case c : {Case{1, "Map0"}, Case{2, "Map1"}, Case{20, "Map19"}}) {
        catalogue_->set_mapLast(nullptr);
        SetLevel(c.level);
        EXPECT_EQ(NameOf(catalogue_->GetMap()), c.map) << "level " << c.level;
    }
}

TEST_F(CatalogueTest, LevelsBeyondTheCatalogueDrawFromTheSeededGenerator) {
    Build(20, 5);
    scene.random.Seed(99);
    // This generator shadows the scene's own. Both must draw once per level over the same range,
    // so one extra draw from the scene's generator while a map is chosen would put every later
    // comparison out of step.
    Random expected(99);
    std::set<std::string> drawn;
    for (int level = 21; level < 81; ++level) {
        catalogue_->set_mapLast(nullptr);
        SetLevel(level);
        std::string name = NameOf(catalogue_->GetMap());
        // The first five maps are left out of the draw: with 20 templates it gives numbers from 5
        // to 19.
        ASSERT_EQ(name, "Map" + std::to_string(expected.Range(5, 20))) << "level " << level;
        drawn.insert(name);
    }
    // Sixty draws over fifteen maps should give more than five different ones, which rules out a
    // choice that is stuck on a few.
    EXPECT_GT(drawn.size(), 5u);
    EXPECT_EQ(drawn.count("Map4"), 0u);
}

TEST_F(CatalogueTest, ChoiceIsKeptThroughLossesAndReleasesAndRedrawnAfterAWin) {
    Build(20, 5);
    scene.random.Seed(7);
    SetLevel(21);
    Map* first = catalogue_->GetMap();
    ASSERT_NE(first, nullptr);
    // The weak pointer watches the template without keeping it alive, so the check below shows
    // whether something else still holds it.
    std::weak_ptr<Prefab> chosen = Resources::LoadPrefab("Maps/" + NameOf(first));
    // A retry: the game clones it again after asking for a release of unused assets.
    catalogue_->UnloadUnusedAssets();
    // The frame gives the requested release a chance to run before the checks.
    scene.Frame(kFrame);
    // mapLast is a plain pointer into this template, so releasing the template would leave it
    // dangling.
    EXPECT_FALSE(chosen.expired());
    EXPECT_EQ(catalogue_->mapLast(), first);
    EXPECT_EQ(catalogue_->GetMap(), first);

    // Winning level 21 draws again for level 22 (the generator moves on, whatever it gives).
    Random expected(7);
    // Level 21 has already used up the first draw; it is repeated here and thrown away so that the
    // next one matches level 22.
    expected.Range(5, 20);
    Win();
    EXPECT_EQ(NameOf(catalogue_->GetMap()), "Map" + std::to_string(expected.Range(5, 20)));
}

// Level 3 plays Map2, and the win moves the store to level 4, which plays Map3.
TEST_F(CatalogueTest, WinningLevelThreeLeadsToTemplateThree) {
    Build(20, 5);
    SetLevel(3);
    EXPECT_EQ(NameOf(catalogue_->GetMap()), "Map2");
    Win();
    EXPECT_EQ(NameOf(catalogue_->GetMap()), "Map3");
}

TEST_F(CatalogueTest, TemplateNumbersWrapModuloTheCatalogue) {
    Build(20, 5);
    LogCapture log;
    struct Case {
        int num;
        const char* map;
    };
    // The number is reduced modulo numberMaps: 20 gives 0, and 43 gives 3 after two full turns of
    // 20.
    for (Case c : {Case{0, "Map0"}, Case{19, "Map19"}, Case{20, "Map0"}, Case{43, "Map3"}})
        EXPECT_EQ(NameOf(catalogue_->_GetMap(c.num)), c.map) << c.num;
    // The remainder keeps the sign: there is no "Map-1".
    EXPECT_EQ(catalogue_->_GetMap(-1), nullptr);
    // The failed load must also be logged with the name that was tried, so a wrong number can be
    // traced.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Map-1"));
    // With no catalogue at all the number is used as it is.
    catalogue_->numberMaps = 0;
    // Map7 still loads because Build wrote 20 files and just the field was set to 0. A remainder
    // by zero would be undefined, so this case needs its own path.
    EXPECT_EQ(NameOf(catalogue_->_GetMap(7)), "Map7");
}

// GetMap returns the map inside the template, and the game plays a clone of it; the suffix on the
// name tells the two apart.
TEST_F(CatalogueTest, ClonesOfTheChosenTemplateAreNamedAfterIt) {
    Build(2, 0);
    Map* chosen = catalogue_->GetMap();
    ASSERT_NE(chosen, nullptr);
    SceneObject* clone = scene.Instantiate(*chosen->gameObject());
    EXPECT_EQ(clone->name, "Map0(Clone)");
}

// --- the number of maps against the files ---

TEST(MapCountTest, CountsConsecutiveTemplatesInSubfoldersUpToTheFirstGap) {
    // Every file here holds the name "Map0", so the count can come only from the file names.
    TempResources folder;
    for (const char* file : {"Maps/Map0.json", "Maps/World1/Map1.json", "Maps/Map2.json", "Maps/Map4.json",
                             "Maps/Map10.json", "Other/Map3.json", "Maps/Notes.json"})
        folder.Write(file, MapTemplate(0));
    // Maps 0, 1 and 2 count, the second from its subfolder. Number 3 exists only outside Maps, so
    // counting stops there and Map4 and Map10 are left out.
    EXPECT_EQ(ResourcesManager::CountMapTemplates(), 3);
    folder.Write("Maps/Map3.json", MapTemplate(3));
    // Filling the gap joins Map4 to the run, giving 0 to 4; Map10 stays out because 5 is missing.
    EXPECT_EQ(ResourcesManager::CountMapTemplates(), 5);
}

TEST(MapCountTest, CreationReportsANumberThatDisagreesWithTheFiles) {
    TempResources folder;
    for (int i = 0; i < 3; ++i) folder.Write("Maps/Map" + std::to_string(i) + ".json", MapTemplate(i));
    folder.Write("Scene.json",
                 R"({ "name": "Catalogue", "components": [ { "type": "ResourcesManager", "numberMaps": 4 } ] })");
    LogCapture log;
    Scene scene;
    auto scenePrefab = Resources::LoadPrefab("Scene");
    ASSERT_TRUE(scenePrefab);
    scene.Instantiate(*scenePrefab->root);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "numberMaps is 4 but 3 map templates"));
    log.Clear();
    // The number is changed in the loaded template, so the next clone is created with 3 and must
    // log nothing. The log was cleared first, or the earlier error would be counted again.
    scenePrefab->root->GetComponent<ResourcesManager>()->numberMaps = 3;
    scene.Instantiate(*scenePrefab->root);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Every authored catalogue in the game's own resources matches the map templates shipped with it.
TEST(MapCountTest, AuthoredCatalogueMatchesTheShippedTemplates) {
    namespace fs = std::filesystem;
    int found = 0;
    // No temporary folder is set up in this test, so the count and the listing below use the
    // game's own resources.
    const int templates = ResourcesManager::CountMapTemplates();
    for (const std::string& path : Resources::List("")) {
        fs::path file = fs::path(Resources::Root()) / (path + ".json");
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A plain text search picks out the files worth loading, so templates without a catalogue
        // are passed over unopened as prefabs.
        if (text.find("\"ResourcesManager\"") == std::string::npos) continue;
        auto prefab = Resources::LoadPrefab(path);
        ASSERT_TRUE(prefab) << path;
        std::vector<ResourcesManager*> catalogues;
        // A catalogue may sit on any object of the template, so the whole tree is walked. The
        // std::function lets the lambda call itself.
        std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
            for (auto& c : o->components())
                if (auto* rm = dynamic_cast<ResourcesManager*>(c.get())) catalogues.push_back(rm);
            for (auto& child : o->children()) collect(child.get());
        };
        collect(prefab->root.get());
        for (ResourcesManager* rm : catalogues) {
            ++found;
            EXPECT_EQ(rm->numberMaps, templates)
                << path << ": numberMaps must equal the templates Maps/Map0.. under " << Resources::Root();
            // Random levels draw from ignoreFirstMapRandom up to numberMaps, so equal numbers
            // would leave nothing to draw.
            EXPECT_LT(rm->ignoreFirstMapRandom, rm->numberMaps) << path;
        }
    }
    // The catalogue loads "Maps/Map<i>" itself, so a template counted in a subfolder would not load.
    for (int i = 0; i < templates; ++i)
        EXPECT_TRUE(Resources::Exists(std::string(ResourcesManager::PATH_MAP) + "Map" + std::to_string(i))) << i;
    // With no catalogue found the comparisons above never ran; a skip shows this where a pass
    // would hide it.
    if (found == 0) GTEST_SKIP() << "no authored ResourcesManager under " << Resources::Root();
}

// --- vehicles ---

class VehicleListTest : public ::testing::Test {
protected:
    // The vehicles are made in memory and need no files. They are kept out of the catalogue here,
    // so that a test can also start from an empty one.
    VehicleListTest() {
        for (const char* name : {"Car", "Drone", "JetSki"}) {
            auto v = std::make_shared<VehicleSO>();
            v->name = name;
            vehicles.push_back(v);
        }
        catalogue_ = scene.CreateObject("Catalogue")->AddComponent<ResourcesManager>();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& v : catalogue_->GetVehicleList()) out.push_back(v->name);
        return out;
    }

    FreshSaveStore saves;
    TempResources folder;  // no maps, as the catalogue's numberMaps 0 says
    Scene scene;
    std::vector<std::shared_ptr<VehicleSO>> vehicles;
    ResourcesManager* catalogue_ = nullptr;
};

// The first vehicle is listed whatever its flag says; then the whole catalogue is gone through in
// order, and each vehicle whose flag is exactly 1 is added. A flagged first vehicle therefore
// appears twice.
TEST_F(VehicleListTest, FirstVehicleThenEveryUnlockedOneInCatalogueOrder) {
    catalogue_->vehicleList = vehicles;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> keys;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing unlocked", {}, {"Car"}},
        {"third unlocked, second not", {{"UnlockedObjJetSki", 1}, {"UnlockedObjDrone", 0}}, {"Car", "JetSki"}},
        {"a flag other than 1 is locked", {{"UnlockedObjDrone", 2}, {"UnlockedObjJetSki", -1}}, {"Car"}},
        {"first flagged too is listed twice",
         {{"UnlockedObjCar", 1}, {"UnlockedObjDrone", 1}},
         {"Car", "Car", "Drone"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so its result does not depend on the flags of the
        // case before.
        saves.store.DeleteAll();
        for (auto& [key, value] : c.keys) saves.store.SetInt(key, value);
        EXPECT_EQ(Names(), c.expected) << c.what;
        // The count follows the list, repeats included: with Car and Drone flagged it is 3,
        // although just two vehicles are unlocked.
        EXPECT_EQ(catalogue_->GetNbVehiclesUnlocked(), static_cast<int>(c.expected.size())) << c.what;
    }
    EXPECT_EQ(catalogue_->vehicleList.size(), 3u);  // the catalogue itself is untouched
}

// The rule that the first vehicle is always listed must not reach into an empty catalogue.
TEST_F(VehicleListTest, EmptyCatalogueListsNothing) {
    EXPECT_TRUE(catalogue_->GetVehicleList().empty());
    EXPECT_EQ(catalogue_->GetNbVehiclesUnlocked(), 0);
}

// Unlocks are stored under this key, so a change to the prefix or to a vehicle's name would make
// vehicles already unlocked look locked.
TEST(VehicleKeyTest, UnlockKeyIsTheRawPrefixAndName) {
    EXPECT_EQ(ResourcesManager::PrefUnlockString("Drone"), "UnlockedObjDrone");
    EXPECT_EQ(ResourcesManager::PrefUnlockString(""), "UnlockedObj");
}

TEST(VehicleKeyTest, AuthoredCatalogueLoadsVehiclesWithTheirSkinLines) {
    TempResources folder;
    folder.Write("Icons/Car.json", R"({ "type": "Sprite", "pixelsPerUnit": 50 })");
    // The name inside differs from the file name on purpose: the last check expects the root to be
    // called "CarRed", as written here.
    folder.Write("Skins/CarRedVehicle.json", R"({ "name": "CarRed" })");
    folder.Write("Skins/CarRed.json",
                 R"({ "type": "SkinSO", "skinIcon": "Icons/Car", "skinTemplate": "Skins/CarRedVehicle",
                                          "price": 0, "unlockedByDefault": true })");
    folder.Write("Skins/CarBlue.json", R"({ "type": "SkinSO", "price": 250 })");
    folder.Write("Skins/CarLine.json", R"({ "type": "SkinLineSO", "skins": ["Skins/CarRed", "Skins/CarBlue"] })");
    folder.Write("Vehicles/Car.json",
                 R"({ "type": "VehicleSO", "icon": "Icons/Car", "hUDType": "Car", "skinLine": "Skins/CarLine" })");
    // This vehicle has no name field and no skin line; it is expected to take its name "Heli" from
    // the file.
    folder.Write("Vehicles/Heli.json", R"({ "type": "VehicleSO", "hUDType": "Helicopter" })");
    folder.Write(
        "Catalogue.json",
        R"({ "components": [ { "type": "ResourcesManager", "vehicleList": ["Vehicles/Car", "Vehicles/Heli"] } ] })");
    FreshSaveStore saves;
    // Heli is second in the catalogue, so it needs its flag to be listed; Car needs none.
    saves.store.SetInt("UnlockedObjHeli", 1);
    LogCapture log;
    auto* catalogue = Resources::Load<ResourcesManager>("Catalogue");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    auto list = catalogue->GetVehicleList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name, "Heli");
    EXPECT_EQ(list[1]->hUDType, game::HUDType::Helicopter);
    ASSERT_TRUE(list[0]->skinLine);
    ASSERT_EQ(list[0]->skinLine->skins.size(), 2u);
    EXPECT_EQ(list[0]->skinLine->skins[1]->name, "CarBlue");
    EXPECT_EQ(list[0]->skinLine->skins[1]->price, 250);
    EXPECT_TRUE(list[0]->skinLine->skins[0]->unlockedByDefault);
    ASSERT_TRUE(list[0]->icon);
    EXPECT_FLOAT_EQ(list[0]->icon->pixelsPerUnit, 50);
    // The vehicle and its skin name the same icon file, and both must end up with the same loaded
    // object, not two equal copies.
    EXPECT_EQ(list[0]->skinLine->skins[0]->skinIcon, list[0]->icon);
    ASSERT_TRUE(list[0]->skinLine->skins[0]->skinTemplate);
    EXPECT_EQ(list[0]->skinLine->skins[0]->skinTemplate->root->name, "CarRed");
}

}  // namespace
