#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "level/collider_creator.h"

using namespace engine;

namespace {

// Every authored map: loads without an error, every ground piece gets its collider outline, and
// the ground lies under the spawn point.
TEST(AuthoredMapsTest, EveryMapBuildsItsGroundUnderItsSpawnPoint) {
    int maps = game::ResourcesManager::CountMapTemplates();
    ASSERT_GE(maps, 3);
    for (int i = 0; i < maps; ++i) {
        std::string path = "Maps/Map" + std::to_string(i);
        LogCapture log;
        Scene scene;
        auto prefab = Resources::LoadPrefab(path);
        ASSERT_TRUE(prefab) << path;
        SceneObject* map = scene.Instantiate(*prefab->root);
        scene.Frame(0.02f);
        // Alone, without the game scene, the map only misses the player it would spawn.
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Error) {
                EXPECT_NE(e.text.find("no Player published"), std::string::npos) << e.text;
            }
        auto grounds = map->GetComponentsInChildren<PolygonCollider2D>();
        ASSERT_FALSE(grounds.empty()) << path;
        for (auto* ground : grounds) EXPECT_EQ(ground->pathCount(), 1) << path << " " << ground->gameObject()->Path();
        auto* mapComponent = map->GetComponent<game::Map>();
        ASSERT_TRUE(mapComponent && mapComponent->spawnpoint) << path;
        Vec3 spawn = mapComponent->spawnpoint->transform().position();
        RaycastHit2D hit = Physics2D::Raycast(scene, {spawn.x, spawn.y}, {0, -1}, 5, Physics2D::kDefaultRaycastLayers);
        EXPECT_TRUE(hit) << path << ": no ground within 5 m under the spawn point";
    }
}

}  // namespace
