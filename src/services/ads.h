#pragma once
// The cross-promotion box: a button with a picture, a game name and a video, parked far off
// screen until Play puts it back. Registered as the kit's CROSSPROMO at creation. Nothing in the
// game calls Play yet; its other operations do nothing.
#include "engine/scene/ref.h"
#include "services/base_manager.h"

namespace engine {
class Button;
class Image;
class Text;
class SceneObject;
}  // namespace engine

namespace zorvan::kitbag {

class UtilsAds;

class Ads : public BaseManager {
public:
    static constexpr float kHiddenOffset = 10000;  // units left of the parent's origin

    engine::Ref<UtilsAds> utilsAds;  // reports the display; the hub's when not authored
    // The engine has no video decoder: the object that stands for the video is shown by Play.
    engine::Ref<engine::SceneObject> videoPlayer;
    engine::Ref<engine::Image> view;
    engine::Ref<engine::Text> nameGame;
    engine::Ref<engine::Button> button;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;

    void Play();
    bool willShow() const { return _willShow; }
    bool needRequesting() const { return _needRequesting; }

private:
    bool _willShow = false;
    bool _needRequesting = true;
};

}  // namespace zorvan::kitbag
