#pragma once
// Frame-rate monitor: once per installation, a game that stays under the threshold for more than 20 s
// of game time is offered the lowest graphics tier.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Foundation {

class Fps : public Engine::Component {
public:
    static constexpr const char* txt = "FPS : ";
    static constexpr float OfferAfterSeconds = 20;
    static constexpr size_t WindowFrames = 60;

    int fpsThreshold = 25;
    float lastTime = 0;
    float sum = 0;
    float time = 0;
    std::vector<float> times;
    std::string label;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // The quality notice's button: the game's own speed again and the game screen back.
    void Continue();

private:
    // The notice is in the menu scene, which this scene's file cannot refer to: its button is bound here.
    void BindNoticeButton();
    Engine::Ref<Engine::Button> noticeButton;
};

}  // namespace Foundation
