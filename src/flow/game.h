#pragma once
// The game's one state machine: shows one screen per state, swaps the level map on the way home,
// reports level starts and ends to the services hub and advances the stored level on a win.
// Published in GAME at creation; a second Game in the scene removes itself.
#include <cstdint>
#include <span>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/resources/resources.h"
#include "engine/scene/ref.h"

namespace game {

class Map;
class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;

class Game : public ZVBehaviour {
public:
    enum class States : int { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

    static engine::Ref<Game> instance;

    // Raised with the new state before that state's actions run: listeners still see the old
    // map, level number and screens.
    engine::Event<States> onStateChange;

    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuLose> menuLose;
    engine::Ref<MenuWin> menuWin;

    States state() const { return _state; }
    // Writing the current state again does nothing.
    void set_state(States value);

    Map* map() const;
    void set_map(Map* map);

    // Only from Playing, on the shared GAME whichever game they are called on.
    void Win();
    void Lose();
    // Destroys the current map (at the end of the frame), clones the current level's template
    // under this object and resets the player.
    void Reset();
    void HideAllMenus();
    bool ABLevel7() const { return true; }
    bool ABLevel14() const { return true; }

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    // Shows the win screen once the won level is on the disk (see set_state), and asks for the
    // release of the last map's assets on the frame after a map was placed.
    void OnLateUpdate() override;

    // The map copied ahead for the next Reset to place (outside the scene), or null.
    const engine::SceneObject* preparedMap() const { return _nextMapCopy.get(); }

    // Longest wall-clock time the win screen waits for the won level to reach the disk.
    static constexpr double kWinSaveWait = 2.0;

private:
    void ShowWinScreen();
    // One piece a frame of what the next start of a level needs (its map copied and dressed,
    // the vehicles of the life copied): the next level's under the win screen, the same level's
    // under the lose screen.
    void PrepareNextStart(bool nextLevel);
    // Copies the map Reset will place (the next level's once built, or the same level's).
    void CopyNextMap(bool nextLevel);

    States _state = States::None;
    engine::Ref<Map> _map;
    // A win screen waiting for its save: the write's ticket and when the wait began.
    bool _winScreenPending = false;
    uint64_t _winSave = 0;
    double _winSaveAsked = 0;
    int64_t _winFrame = 0;
    int64_t _loseFrame = 0;
    // The frame that placed a map and left the last one's assets to release; -1 when none is due.
    int64_t _releaseAfterFrame = -1;
    // The next map copied from its template ahead of Next (the copy outside the scene, not live).
    std::shared_ptr<engine::Prefab> _nextMapTemplate;
    std::unique_ptr<engine::SceneObject> _nextMapCopy;
};

inline std::span<const engine::EnumName> ReflectEnumNames(Game::States) {
    static const engine::EnumName names[] = {{"None", 0}, {"Home", 1}, {"Playing", 2}, {"Lose", 3}, {"Win", 4}};
    return names;
}

}  // namespace game
