// The game's side of a scripted run: the values conditions can read (state, level, the shown
// vehicle) and the journal events only the game knows of (state changes, maps, vehicles).
#include <filesystem>
#include <map>
#include <memory>
#include "app/scenario/scenario_session.h"
#include "engine/audio/audio_events.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"
#include "flow/data_manager.h"
#include "flow/game.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "progression/coin_module.h"
#include "progression/skin_line_so.h"
#include "sdk/haptics.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

namespace scenario {
namespace {

// Looks the state up by integer value among the reflected enumerators, so the text follows the
// enum's spelling. Both the "state" events and the "state" probe use it, and renaming an
// enumerator therefore changes what scenarios must compare with. A value that has no reflected
// name reads "None".
const char* StateName(game::Game::States s) {
    for (auto& n : ReflectEnumNames(s))
        if (n.value == static_cast<int>(s)) return n.name;
    return "None";
}

// Same lookup for the "hud" field of "vehicle" events; a value without a reflected name is written
// as "Car".
const char* HudName(game::HUDType h) {
    for (auto& n : ReflectEnumNames(h))
        if (n.value == static_cast<int>(h)) return n.name;
    return "Car";
}

// Follows player, selector and active vehicle, each of which may be null, and answers null at the
// first gap. The chain is walked again on every call, so after a change of vehicle the probes read
// the new body; callers should not keep the pointer.
engine::RigidBody2D* ShownBody() {
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    game::VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
    game::AVehicleController* vehicle = selector ? selector->activeVehicle() : nullptr;
    return vehicle ? vehicle->rbody2D.get() : nullptr;
}

// What the player has heard and felt since the run began: starts of each clip, presets played.
struct Feedback {
    // Keyed by the clip name the audio event carries. A clip that has not started has no entry,
    // which its probe reads as 0.
    std::map<std::string, int> clipStarts;
    int vibrations = 0;
};

// Counts sounds and vibrations for the conditions, for as long as the session's scene lives.
class FeedbackCounter final : public engine::SceneSystem {
public:
    // The listeners capture the shared counts and not `this`, so they never touch the system
    // itself, and the probes can still read the counts after the scene has destroyed it.
    explicit FeedbackCounter(std::shared_ptr<Feedback> feedback) : _feedback(std::move(feedback)) {
        _sounds = engine::AudioEvents::Listen([f = _feedback](const engine::AudioEvent& e) {
            // Only the two ways of starting a sound are counted; the first start creates the entry
            // at 0 and raises it to 1.
            if (e.action == engine::AudioAction::Play || e.action == engine::AudioAction::PlayOneShot)
                ++f->clipStarts[e.clip];
        });
        _presets = sdk::Haptics::OnPlayed().AddListener([f = _feedback](sdk::HapticPreset) { ++f->vibrations; });
    }
    // Both sources are reached through static calls and are not tied to the scene, so without this
    // the listeners would go on counting after the scene is gone.
    ~FeedbackCounter() override {
        engine::AudioEvents::Unlisten(_sounds);
        sdk::Haptics::OnPlayed().RemoveListener(_presets);
    }

private:
    std::shared_ptr<Feedback> _feedback;
    engine::AudioEvents::ListenerId _sounds;
    engine::ListenerId _presets;
};

// Watches, at the end of each frame, what the game shows: the map clone and the shown vehicle.
class GameJournalWatch final : public engine::SceneSystem {
public:
    // Keeps a reference, so the journal must outlive the scene that owns this system.
    explicit GameJournalWatch(Journal& journal) : _journal(journal) {}
    // Compares handles with the last ones seen and writes only on a difference, so a map or
    // vehicle that stays gives one event however many frames pass. While there is none, the old
    // handle is kept: the same object showing again after a gap is not reported twice.
    void EndFrame() override {
        game::Game* g = game::ZVBehaviour::GAME.get();
        game::Map* map = g ? g->map() : nullptr;
        if (map && map->handle() != _map) {
            _map = map->handle();
            std::string name = map->gameObject()->name;
            const std::string clone = "(Clone)";
            // Cuts the suffix that instantiated copies carry: "Track1(Clone)" has 13 characters,
            // the last 7 go and "Track1" is written. A name that is nothing but the suffix is
            // kept, as the strict size test leaves at least one character.
            if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
                name.erase(name.size() - clone.size());
            _journal.Write("map", {{"name", name}});
        }
        game::Player* player = game::ZVBehaviour::PLAYER.get();
        game::VehicleSelector* selector = player ? player->vehicleSelector() : nullptr;
        game::AVehicleController* vehicle = selector ? selector->activeVehicle() : nullptr;
        if (vehicle && vehicle->handle() != _vehicle) {
            // Remembered before the index is checked, so a vehicle with no matching entry in the
            // list is passed over once and not looked up again on each frame.
            _vehicle = vehicle->handle();
            int index = selector->activeCarIndex();
            const auto& sos = selector->vehicleSOs();
            if (index >= 0 && static_cast<size_t>(index) < sos.size() && sos[static_cast<size_t>(index)]) {
                const auto& so = sos[static_cast<size_t>(index)];
                _journal.Write("vehicle", {{"name", so->name}, {"hud", HudName(so->hUDType)}});
            }
        }
    }
    int order() const override { return engine::system_order::kFrameObservers; }

private:
    Journal& _journal;
    engine::Handle _map, _vehicle;
};

}  // namespace

// Connects the journal first, with or without a runner, then gives the runner its probes. State
// changes are journaled only if the game object already exists at this call. The listeners hold
// the journal by reference and are not removed here, so the journal must outlive the events they
// listen to.
void ConnectGame(ScenarioRunner* runner, Journal& journal, engine::Scene& scene) {
    if (game::Game* g = game::ZVBehaviour::GAME.get())
        g->onStateChange.AddListener([&journal](game::Game::States s) {
            journal.Write("state", {{"value", StateName(s)}});
        });
    // Needs no game object yet: the watch looks the game and player up anew at the end of each
    // frame.
    scene.AddSystem(std::make_unique<GameJournalWatch>(journal));
    // One "coins" event per change of the balance (the counters' replays of a save are not changes).
    auto lastTotal = std::make_shared<int>(game::CoinModule::Total());
    // The last total sits behind a shared pointer because the lambda's own copies are const;
    // starting from the current balance keeps the first replay from counting as a change.
    game::CoinModule::AddListener([&journal, lastTotal] {
        int total = game::CoinModule::Total();
        // From a balance of 100, notifications at 100, 150 and 150 write one event, with total
        // 150.
        if (total == *lastTotal) return;
        *lastTotal = total;
        journal.Write("coins", {{"total", total}});
    });
    // Without a scripted run nobody reads conditions, but the journal events above stay connected.
    if (!runner) return;
    runner->AddProbe("coins", []() -> std::optional<Value> {
        // No coin module means the value is unreadable, which a condition can tell from a balance
        // of 0.
        if (!game::CoinModule::Instance) return std::nullopt;
        return Value(static_cast<double>(game::CoinModule::Total()));
    });
    runner->AddProbe("state", []() -> std::optional<Value> {
        // Looked up at each reading, not captured, so the probe may be added before the game
        // object exists.
        game::Game* g = game::ZVBehaviour::GAME.get();
        if (!g) return std::nullopt;
        return Value(std::string(StateName(g->state())));
    });
    runner->AddProbe("level", []() -> std::optional<Value> {
        game::DataManager* d = game::ZVBehaviour::DATAMANAGER.get();
        if (!d) return std::nullopt;
        // Value holds a double or a text, so whole numbers are widened.
        return Value(static_cast<double>(d->GetLevel()));
    });
    // "unlocked:Drone": whether the vehicle is in the carousel's list of unlocked vehicles.
    runner->AddKeyedProbe("unlocked", [](const std::string& name, std::string& why) -> std::optional<Value> {
        game::ResourcesManager* catalogue = game::ZVBehaviour::RESOURCESMANAGER.get();
        if (!catalogue) {
            why = "no level catalogue";
            return std::nullopt;
        }
        // Two lists are searched: the whole catalogue tells whether the name exists, the unlocked
        // list gives the answer. With the second alone, a misspelt name would read "false" and a
        // condition expecting a locked vehicle would pass.
        bool known = false, unlocked = false;
        for (const auto& v : catalogue->vehicleList) known = known || (v && v->name == name);
        for (const auto& v : catalogue->GetVehicleList()) unlocked = unlocked || (v && v->name == name);
        if (!known) {
            why = "no vehicle \"" + name + "\" in the catalogue";
            return std::nullopt;
        }
        return Value(std::string(unlocked ? "true" : "false"));
    });
    // "skin:Car" (a vehicle or its line's name, "skin:CarSkins"): the equipped skin's name;
    // "owned:Car/CarBlue": whether the skin is owned, as stored (a default skin never selected
    // reads false).
    auto line = [](const std::string& name, std::string& why) -> std::shared_ptr<game::SkinLineSO> {
        // Takes the first vehicle, in catalogue order, whose own name or line's name matches.
        // Vehicles without a skin line are skipped, so asking for one ends in the same "no vehicle
        // or skin line" answer.
        if (game::ResourcesManager* catalogue = game::ZVBehaviour::RESOURCESMANAGER.get())
            for (const auto& v : catalogue->vehicleList)
                if (v && v->skinLine && (v->name == name || v->skinLine->name == name)) return v->skinLine;
        why = "no vehicle or skin line \"" + name + "\" in the catalogue";
        return nullptr;
    };
    // `line` is captured by value here and below, since the probes run long after this function
    // has returned.
    runner->AddKeyedProbe("skin", [line](const std::string& name, std::string& why) -> std::optional<Value> {
        auto l = line(name, why);
        game::DataManager* d = game::ZVBehaviour::DATAMANAGER.get();
        if (!l || !d) return std::nullopt;
        return Value(d->GetSkin(*l));
    });
    runner->AddKeyedProbe("owned", [line](const std::string& key, std::string& why) -> std::optional<Value> {
        // Splits at the first slash: "Car/CarBlue" gives the line lookup "Car" and the skin
        // "CarBlue". Without a slash no lookup is made.
        auto slash = key.find('/');
        auto l = slash == std::string::npos ? nullptr : line(key.substr(0, slash), why);
        game::DataManager* d = game::ZVBehaviour::DATAMANAGER.get();
        if (!l || !d) {
            // A failed lookup has already written its own reason; only the missing slash still
            // needs one.
            if (slash == std::string::npos) why = "owned: wants \"<vehicle or line>/<skin>\"";
            return std::nullopt;
        }
        std::string skin = key.substr(slash + 1);
        // The stored key is the prefix, the line's name and the skin joined without a separator.
        // For "Car/CarBlue" on the line "CarSkins" that is the prefix followed by
        // "CarSkinsCarBlue", whichever of the two names was asked for. The skin is not checked
        // against the line, so an unknown one reads "false".
        return Value(std::string(d->GetBool(game::DataManager::NAMESKIN + l->name + skin, false) ? "true" : "false"));
    });
    // Turns a function that reads one number from a body into a probe. With no vehicle shown the
    // probe is unreadable and does not answer 0, which could satisfy a condition by accident.
    auto body = [](auto read) {
        return [read]() -> std::optional<Value> {
            engine::RigidBody2D* rb = ShownBody();
            if (!rb) return std::nullopt;
            return Value(static_cast<double>(read(*rb)));
        };
    };
    runner->AddProbe("vehicle.x", body([](engine::RigidBody2D& rb) { return rb.position().x; }));
    runner->AddProbe("vehicle.y", body([](engine::RigidBody2D& rb) { return rb.position().y; }));
    runner->AddProbe("vehicle.vx", body([](engine::RigidBody2D& rb) { return rb.velocity().x; }));
    runner->AddProbe("vehicle.vy", body([](engine::RigidBody2D& rb) { return rb.velocity().y; }));

    // Shared between the counting system and the probes below. Counting starts here: sounds and
    // vibrations from before this call are not included.
    auto feedback = std::make_shared<Feedback>();
    scene.AddSystem(std::make_unique<FeedbackCounter>(feedback));
    // Each listed clip gets its probe in advance, so one that has not played reads 0, while a name
    // found in neither folder gets no probe here.
    for (const char* folder : {"Sounds/Effects", "Sounds/Musics"})
        for (const std::string& resource : engine::Resources::List(folder)) {
            // Keeps the last part of the resource path: "Sounds/Effects/Coin" becomes
            // "played.Coin". It has to equal the clip name in the audio events, or the count stays
            // 0.
            const std::string clip = std::filesystem::path(resource).filename().string();
            runner->AddProbe("played." + clip, [feedback, clip]() -> std::optional<Value> {
                // Uses find, so that reading a count does not add an entry.
                auto it = feedback->clipStarts.find(clip);
                return Value(static_cast<double>(it == feedback->clipStarts.end() ? 0 : it->second));
            });
        }
    runner->AddProbe("vibrations",
                     [feedback]() -> std::optional<Value> { return Value(static_cast<double>(feedback->vibrations)); });
}

}  // namespace scenario
