// A resource fetched ahead: its files are read on the worker, built a piece at a time (what it
// names first, itself last), and a later load uses them. Shown by removing the files once fetched.
#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/render/mesh.h"
#include "engine/resources/json_prefetch.h"
#include "engine/resources/resources.h"
#include "engine/temp_resources.h"

using namespace engine;

namespace {

// Each test starts from the same two files: a mesh, and a map whose one child names that mesh by
// path. Fetching Maps/M alone therefore has to follow the reference to Meshes/tri.
class ResourcePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        res.Write("Meshes/tri.json", R"({"type": "Mesh", "vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 2]})");
        res.Write("Maps/M.json", R"({"name": "M", "components": [], "children": [
            {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Meshes/tri"}]}]})");
    }
    // Called after WaitIdle, once the worker has finished reading. Removing the files sooner could
    // make the fetch itself fail. From here on a load that succeeds must be using what was
    // fetched.
    void RemoveFiles() {
        res.Remove("Meshes/tri.json");
        res.Remove("Maps/M.json");
    }
    TempResources res;
};

TEST_F(ResourcePrefetchTest, WhatWasFetchedIsBuiltNamedFirstThenLoadedWithoutTheFiles) {
    Resources::Prefetch("Maps/M");
    JsonPrefetch::Get().WaitIdle();
    RemoveFiles();

    // Each call builds one resource, so the mesh and the map take two calls and the third returns
    // false.
    ASSERT_TRUE(Resources::BuildOnePrefetched());
    EXPECT_TRUE(Resources::Exists("Meshes/tri")) << "the mesh the map names is built first";
    EXPECT_FALSE(Resources::Exists("Maps/M"));
    ASSERT_TRUE(Resources::BuildOnePrefetched());
    EXPECT_FALSE(Resources::BuildOnePrefetched()) << "nothing left";

    LogCapture log;
    auto map = Resources::LoadPrefab("Maps/M");
    ASSERT_TRUE(map && map->root);
    EXPECT_EQ(map->root->name, "M");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ResourcePrefetchTest, ALoadTakesTheFetchedFilesEvenBeforeTheyAreBuilt) {
    Resources::Prefetch("Maps/M");
    JsonPrefetch::Get().WaitIdle();
    RemoveFiles();
    // Nothing has been built yet, so this load has to build the mesh from the fetched data itself.
    auto mesh = Resources::Load<Mesh>("Meshes/tri");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 3u);
    EXPECT_TRUE(Resources::LoadPrefab("Maps/M"));
}

TEST_F(ResourcePrefetchTest, ClearingTheCacheDropsWhatWasFetched) {
    Resources::Prefetch("Maps/M");
    JsonPrefetch::Get().WaitIdle();
    RemoveFiles();
    Resources::ClearCache();
    std::string error;
    // With the files gone and the fetched data dropped, the load has nothing left to read.
    EXPECT_FALSE(Resources::TryLoadAsset("Maps/M", error));
    EXPECT_FALSE(Resources::BuildOnePrefetched());
}

}  // namespace
