/*
 * Keeps a hidden copy of a brick ready and swaps it in on activation. OnStart makes the first
 * spare; each Activation(true) turns the spare into the live brick and calls Duplicate for
 * another, so the two references always move on together.
 */
#include "level/brick_spawner.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BrickSpawner, "BrickSpawner", engine::priority::kDefault);

void BrickSpawner::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("duplicata", duplicata);
    r("OldGoToDuplicate", OldGoToDuplicate);
}

void BrickSpawner::OnStart() { Duplicate(); }

void BrickSpawner::Duplicate() {
    if (duplicata) return;
    engine::SceneObject* brick = OldGoToDuplicate.get();
    if (!brick) {
        engine::Log::Warning("BrickSpawner: no brick to copy on " + gameObject()->Path(), gameObject());
        return;
    }
    // Written in every build: level testers read it to count the spawns.
    engine::Log::Info("Instant", gameObject());
    engine::SceneObject* spare = scene()->Instantiate(*brick, gameObject());
    if (!spare) return;
    const engine::Transform& from = brick->transform();
    // The spare takes the brick's local pose as it is now, so the copy has to be made before the
    // brick moves.
    spare->transform().SetLocalPosition(from.localPosition());
    spare->transform().SetLocalRotation(from.localRotation());
    spare->transform().SetLocalScale(from.localScale());
    spare->SetActive(false);
    duplicata = spare;
}

void BrickSpawner::Activation(bool activation) {
    if (!activation || !duplicata) return;
    engine::SceneObject* released = duplicata.get();
    released->SetActive(true);
    if (engine::SceneObject* old = OldGoToDuplicate.get()) scene()->Destroy(old);
    // Both references must change before Duplicate runs: it returns early while duplicata is set,
    // and it copies whatever OldGoToDuplicate names.
    OldGoToDuplicate = released;
    duplicata = nullptr;
    Duplicate();
}

}  // namespace game
