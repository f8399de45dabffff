#pragma once
// The player in a level: owns the current vehicle selector (a fresh one at every spawn, the old
// one's shown vehicle left behind as an uncontrolled body), rebuilds the vehicle carousel and
// turns a centred unlocked panel into a vehicle switch. Published in PLAYER at creation.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/reflection/prepared_copies.h"
#include "engine/resources/resources.h"
#include "engine/scene/ref.h"

namespace engine {
class Carousel;
class CarouselContent;
}  // namespace engine

namespace game {

class PlayerInput;
class VehicleSelector;

class Player : public ZVBehaviour {
public:
    // A template resource: the player's children are all destroyed by Reset, so it cannot live there.
    std::shared_ptr<engine::Prefab> carSelectorTemplate;
    engine::Ref<PlayerInput> playerInput;
    engine::Ref<engine::Carousel> vehicleCarousel;
    engine::Ref<engine::CarouselContent> carouselContent;
    // Raised at the end of every spawn.
    engine::Event<> onPlayerRespawned;

    // Destroys every child of the player's object (the selector, its vehicles and every vehicle
    // left behind) at the end of the frame, and clears the input.
    void Reset();
    // Strips the current selector's controlling components (its shown vehicle stays where it is),
    // then clones a fresh selector with every unlocked vehicle, showing the first. The caller
    // places it.
    VehicleSelector* SpawnVehicleSelector();
    // Copies the template of one vehicle of the next life (its equipped skin) ahead, for a frame
    // with time to spare; true when it made one, false when every one is ready.
    bool PrepareNextLife();
    int preparedVehicles() const { return _nextLife.size(); }
    void EnableCarChange(bool enable);
    VehicleSelector* vehicleSelector() const { return _vehicleSelector.get(); }

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnVehicleSelected(int index, int centered);
    void UpdateVehicleCarouselUI();

    engine::Ref<VehicleSelector> _vehicleSelector;
    engine::PreparedCopies _nextLife;
    bool _nextLifeReady = false;
    engine::Ref<engine::Carousel> _subscribedCarousel;
    engine::ListenerId _carouselListener = 0;
};

}  // namespace game
