/*
 * Checks how a resource loader finds assets by type and how its requests to free unused assets are
 * carried out. The fixture writes a small resource folder and puts one loader in a scene. Loads
 * answer at once, with null or an empty dictionary when nothing fits. A release is different: a
 * loader only records the request, and the scene's shared release system acts on it when a frame
 * runs. The release tests therefore compare the state before and after Frame.
 */
#include <gtest/gtest.h>

#include "base/a_resources_manager.h"
#include "base/unused_asset_release.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"
#include "engine/temp_resources.h"
#include "flow/data_manager.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

using namespace engine;
using game::SkinLineSO;
using game::SkinSO;
using zorvan::kitbag::ZVLogCategories;

namespace {

constexpr float kFrame = 0.02f;

// A loader of the kit (text, sounds): the base with nothing added.
struct SoundLoader : game::AResourcesManager {};

// Keeps a strong reference to one asset for as long as its object lives, so destroying the object
// gives the asset up.
struct AssetHolder : Component {
    std::shared_ptr<Asset> held;
};

// One loader over a folder in which two file names occur twice, once directly and once in a
// subfolder. Members are destroyed in reverse order, so the scene and its components go before the
// folder.
class LoaderTest : public ::testing::Test {
protected:
    // Each SkinSO has its own price, so a test can tell from the price which of two files with the
    // same name it was given.
    LoaderTest() {
        folder.Write("Sounds/Effects/coin.json", R"({ "type": "SkinSO", "price": 1 })");
        folder.Write("Sounds/Effects/Loud/coin.json", R"({ "type": "SkinSO", "price": 2 })");
        folder.Write("Sounds/Effects/zLoud/win.json", R"({ "type": "SkinSO", "price": 4 })");
        folder.Write("Sounds/Effects/win.json", R"({ "type": "SkinSO", "price": 3 })");
        folder.Write("Sounds/Effects/line.json", R"({ "type": "SkinLineSO" })");
        folder.Write("Sounds/Effects/Store.json",
                     R"({ "name": "Store", "components": [ { "type": "DataManager" } ] })");
        loader = scene.CreateObject("Loader")->AddComponent<SoundLoader>();
    }
    // The registered hub, with the given log categories switched on.
    void Hub(int activeLogs) {
        // The log category is looked up through this manager. A test that never calls Hub runs
        // without one.
        auto* hub = scene.CreateObject("ZVManager")->AddComponent<zorvan::kitbag::ZVManager>();
        hub->zvConfig = std::make_shared<zorvan::kitbag::ZVConfig>();
        hub->zvConfig->activeLogs = activeLogs;
    }
    // The system belongs to the scene, so requests from different loaders meet in the same
    // counter.
    game::UnusedAssetRelease& release() { return *scene.GetSystem<game::UnusedAssetRelease>(); }

    TempResources folder;
    Scene scene;
    SoundLoader* loader = nullptr;
};

// A path that exists but holds another type gives null, as a missing path does. A component type
// is found on the root of a template, as with DataManager in Store.
TEST_F(LoaderTest, LoadGivesTheResourceOnlyWhenItIsOfTheAskedType) {
    EXPECT_EQ(loader->Load<SkinSO>("Sounds/Effects/win")->price, 3);
    EXPECT_EQ(loader->Load<SkinLineSO>("Sounds/Effects/win"), nullptr);
    EXPECT_NE(loader->Load<game::DataManager>("Sounds/Effects/Store"), nullptr);
    EXPECT_EQ(loader->Load<game::DataManager>("Sounds/Effects/win"), nullptr);
    // Capturing starts here so that the error naming the path can come only from the missing
    // resource.
    LogCapture log;
    EXPECT_EQ(loader->Load<SkinSO>("Sounds/Effects/missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sounds/Effects/missing"));
}

TEST_F(LoaderTest, DictionaryKeysByNameLaterSameNameWinsAndLogsItsCount) {
    Hub(ZVLogCategories::ResourceLoading | ZVLogCategories::Requests);
    LogCapture log;
    auto skins = loader->LoadDictionary<SkinSO>("Sounds/Effects");
    // Four SkinSO files give two entries, since coin and win each occur twice. The line asset and
    // the Store template are of other types and are left out. The logged count is that of the
    // entries, not of the files.
    ASSERT_EQ(skins.size(), 2u);
    // Resource paths come sorted: "Loud/coin" (capital L) before "coin", which replaces it.
    EXPECT_EQ(skins.at("coin")->price, 1);
    EXPECT_EQ(skins.at("win")->price, 4);  // and "zLoud/win" replaces "win"
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Kitbag - Ressource Loader] [Sounds/Effects] : 2 SkinSO load !"));
    // Component types load from the roots of the templates in the folder.
    auto stores = loader->LoadDictionary<game::DataManager>("Sounds/Effects");
    EXPECT_EQ(stores.count("Store"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Sounds/Effects] : 1 DataManager load !"));
    // An unknown folder is no failure: the dictionary is empty and the line is still logged, with
    // a count of 0.
    EXPECT_TRUE(loader->LoadDictionary<SkinSO>("Nowhere").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Nowhere] : 0 SkinSO load !"));
}

TEST_F(LoaderTest, LoaderLinesNeedTheResourceLoadingCategory) {
    {
        // The block ends this capture before the second case starts its own.
        LogCapture log;
        loader->LoadDictionary<SkinSO>("Sounds/Effects");  // no hub registered
        EXPECT_FALSE(log.Contains("Ressource Loader"));
    }
    // A hub is present now, but with other categories switched on, so the loader's line must still
    // stay out.
    Hub(ZVLogCategories::Requests | ZVLogCategories::AdsMediation);
    LogCapture log;
    loader->LoadDictionary<SkinSO>("Sounds/Effects");
    EXPECT_FALSE(log.Contains("Ressource Loader"));
}

TEST_F(LoaderTest, ReleaseRequestsOfOneFrameMakeOneReleaseAtItsEnd) {
    auto* texts = scene.CreateObject("Texts")->AddComponent<SoundLoader>();
    // A weak pointer lets the test watch the asset without keeping it alive. The resource cache
    // still holds it until the release.
    std::weak_ptr<Asset> coin = Resources::LoadAsset("Sounds/Effects/coin");
    // Counts are compared with this starting value, so releases made earlier do not matter.
    const int before = release().releaseCount();

    loader->UnloadUnusedAssets();
    loader->UnloadUnusedAssets();
    texts->UnloadUnusedAssets();
    EXPECT_FALSE(coin.expired());  // only requested so far
    scene.Frame(kFrame);
    EXPECT_TRUE(coin.expired());
    EXPECT_EQ(release().releaseCount(), before + 1);
    EXPECT_FALSE(loader->needUnload());
    EXPECT_FALSE(texts->needUnload());
    // With no new request, a further frame must not release again.
    scene.Frame(kFrame);
    EXPECT_EQ(release().releaseCount(), before + 1);
}

// Hiding the loader postpones its request without dropping it: needUnload stays true, and the
// first frame after Display makes the one release.
TEST_F(LoaderTest, ReleaseWaitsWhileTheManagerIsHidden) {
    const int before = release().releaseCount();
    loader->UnloadUnusedAssets();
    loader->Hide();
    scene.Frame(kFrame);
    EXPECT_EQ(release().releaseCount(), before);
    EXPECT_TRUE(loader->needUnload());
    loader->Display();
    scene.Frame(kFrame);
    EXPECT_EQ(release().releaseCount(), before + 1);
}

// Assets held only by objects destroyed in a frame go in that frame's release.
TEST_F(LoaderTest, ReleaseComesAfterTheFramesDestructions) {
    SceneObject* holder = scene.CreateObject("Holder");
    holder->AddComponent<AssetHolder>()->held = Resources::LoadAsset("Sounds/Effects/win");
    // Read back from the component as a weak pointer, so the holder remains the owner that
    // matters.
    std::weak_ptr<Asset> win = holder->GetComponent<AssetHolder>()->held;
    // The object is only marked here and goes during the frame. If the release ran before that,
    // the holder would still own the asset and it would survive.
    scene.Destroy(holder);
    loader->UnloadUnusedAssets();
    scene.Frame(kFrame);
    EXPECT_TRUE(win.expired());
}

}  // namespace
