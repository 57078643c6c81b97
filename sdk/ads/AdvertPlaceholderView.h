#pragma once
// Draws what the ads stand-in has on screen, where a real advert would be: each banner at its place and size
// with its unit id, and an open full-screen advert as a panel over everything with its kind, unit id, a close
// button and whether the reward has been earned. Every label says it is the stand-in's.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Sdk::Ads {

class AdvertPlaceholderView : public Engine::Component {
public:
    void LateUpdate() override;

    // The player's close button on the full-screen panel.
    void Close();

    // Copied once per banner on screen: a rectangle on this canvas with a label child.
    Engine::Ref<Engine::GameObject> bannerTemplate;
    Engine::Ref<Engine::GameObject> fullScreenPanel;
    Engine::Ref<Engine::Text> fullScreenTitle;
    Engine::Ref<Engine::Text> fullScreenUnit;
    Engine::Ref<Engine::GameObject> rewardEarned;

private:
    struct Shown {
        int bannerId = 0;
        Engine::Ref<Engine::GameObject> object;
    };
    void DrawBanners();
    void DrawFullScreen();

    std::vector<Shown> banners;
};

}  // namespace Sdk::Ads
