/*
 * Manages the player's vehicles from one life to the next. Creation publishes the player and
 * subscribes to the carousel; each spawn strips the old selector, clones a new one from the
 * template, fills it from the catalogue, updates the carousel and then raises onPlayerRespawned. A
 * panel centred in the carousel comes back through the listener and becomes a switch on the
 * current selector. PrepareNextLife can fill _nextLife ahead of time, and the next spawn offers
 * those copies to the new selector.
 */
#include "vehicles/player.h"

#include <vector>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/carousel.h"
#include "engine/ui/carousel_content.h"
#include "flow/resources_manager.h"
#include "progression/skin_so.h"
#include "vehicles/player_input.h"
#include "vehicles/ui_vehicle.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Player, "Player", engine::priority::kManager);

void Player::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("carSelectorTemplate", carSelectorTemplate);
    r("playerInput", playerInput);
    r("vehicleCarousel", vehicleCarousel);
    r("carouselContent", carouselContent);
}

void Player::OnCreate() {
    ZVBehaviour::OnCreate();
    set_player(this);
    _vehicleSelector = gameObject()->GetComponentInChildren<VehicleSelector>();
    if (engine::Carousel* carousel = vehicleCarousel.get()) {
        _carouselListener = carousel->onPanelCentered.AddListener(
            [this](int index, int centered) { OnVehicleSelected(index, centered); });
        // Kept apart from vehicleCarousel so that OnDestroy removes the listener from the carousel
        // it was added to, even if the public reference has changed since.
        _subscribedCarousel = carousel;
    }
}

void Player::OnDestroy() {
    // The carousel belongs to the screen and may outlive the player.
    if (engine::Carousel* carousel = _subscribedCarousel.get())
        carousel->onPanelCentered.RemoveListener(_carouselListener);
    ZVBehaviour::OnDestroy();
}

void Player::Reset() {
    // Destruction waits for the end of the frame, so the list of children does not change while it
    // is walked.
    for (const auto& child : gameObject()->children()) scene()->Destroy(child.get());
    if (PlayerInput* input = playerInput.get()) input->ResetInput();
}

VehicleSelector* Player::SpawnVehicleSelector() {
    // Only components are removed: the objects and bodies of the old life stay below the player
    // until Reset. The selector is skipped in the loop and destroyed after it, so it is destroyed
    // just once.
    if (VehicleSelector* old = _vehicleSelector.get()) {
        // Hidden descendants keep their components: the other vehicles of that life stay hidden.
        for (ZVBehaviour* behaviour : old->gameObject()->GetComponentsInChildren<ZVBehaviour>())
            if (behaviour != old) scene()->Destroy(behaviour);
        scene()->Destroy(old);
    }
    // Cleared before the template checks, so a failed spawn does not leave the stripped selector
    // as the current one.
    _vehicleSelector = nullptr;
    if (!carSelectorTemplate || !carSelectorTemplate->root) {
        engine::Log::Error("Player: no vehicle selector template", gameObject());
        return nullptr;
    }
    engine::SceneObject* clone = scene()->Instantiate(*carSelectorTemplate->root, gameObject());
    VehicleSelector* selector = clone ? clone->GetComponent<VehicleSelector>() : nullptr;
    if (!selector) {
        engine::Log::Error("Player: the selector template has no VehicleSelector on its root", gameObject());
        return nullptr;
    }
    _vehicleSelector = selector;
    ResourcesManager* catalogue = resourcesManager();
    // Without a catalogue the selector gets an empty list. The prepared copies must be offered
    // here, before the Clear below drops those left over.
    selector->InitVehicles(catalogue ? catalogue->GetVehicleList() : std::vector<std::shared_ptr<VehicleSO>>{},
                           &_nextLife);
    _nextLife.Clear();  // copies of skins no longer equipped
    _nextLifeReady = false;
    UpdateVehicleCarouselUI();
    // Raised last, so listeners already find the new selector through vehicleSelector() and the
    // carousel up to date.
    onPlayerRespawned.Invoke();
    return selector;
}

// Makes at most one copy per call, to spread the cost over frames. If three skins each need a
// copy, three calls return true; the fourth finds nothing to do, sets the ready flag and returns
// false. Later calls return at once until a spawn clears the flag.
bool Player::PrepareNextLife() {
    ResourcesManager* catalogue = resourcesManager();
    if (_nextLifeReady || !catalogue) return false;
    for (const auto& vehicle : catalogue->GetVehicleList()) {
        std::shared_ptr<SkinSO> skin = vehicle ? EquippedSkin(*vehicle, dataManager(), gameObject()) : nullptr;
        if (skin && skin->skinTemplate && skin->skinTemplate->root && _nextLife.Prepare(*skin->skinTemplate->root))
            return true;
    }
    _nextLifeReady = true;
    return false;
}

void Player::UpdateVehicleCarouselUI() {
    ResourcesManager* catalogue = resourcesManager();
    engine::CarouselContent* content = carouselContent.get();
    engine::Carousel* carousel = vehicleCarousel.get();
    if (!catalogue || !content || !carousel) return;
    const auto& list = catalogue->vehicleList;
    const int n = static_cast<int>(list.size());
    // A respawn finds the panels of the last life, one per vehicle: it labels them again rather
    // than building them again, which cost a tenth of the frame that starts a level.
    const bool rebuild = !carousel->HoldsPanels(n);
    if (rebuild) {
        for (int i = 0; i < n; ++i) content->RemoveFrontPanel();
    } else {
        carousel->ScrollToFront();
    }
    // Unlocked vehicles are taken to come first in the list: with 3 unlocked out of 5, panels 0 to
    // 2 are shown as unlocked, and OnVehicleSelected lets the same indices through.
    const int unlocked = catalogue->GetNbVehiclesUnlocked();
    for (int i = 0; i < n; ++i) {
        if (rebuild) content->AddPanel(i);
        engine::SceneObject* panel = carousel->PanelAt(i);
        if (!panel) continue;
        // Named after the vehicle, so scenarios and tools can tap a panel by path.
        if (list[static_cast<size_t>(i)]) panel->name = list[static_cast<size_t>(i)]->name;
        if (UIVehicle* ui = panel->GetComponent<UIVehicle>())
            ui->Init(list[static_cast<size_t>(i)].get(), i < unlocked);
    }
}

void Player::OnVehicleSelected(int index, int /*centered*/) {
    ResourcesManager* catalogue = resourcesManager();
    if (!catalogue) return;
    // The carousel index is used as an index into the unlocked list as it is.
    if (index > catalogue->GetNbVehiclesUnlocked() - 1) return;
    if (VehicleSelector* selector = _vehicleSelector.get()) selector->SetVehicle(index);
}

// PlayerInput turns this off at the first input of a life and on again after a respawn, so the
// vehicle can be changed only before driving starts.
void Player::EnableCarChange(bool enable) {
    if (engine::Carousel* carousel = vehicleCarousel.get()) carousel->gameObject()->SetActive(enable);
}

}  // namespace game
