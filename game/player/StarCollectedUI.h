#pragma once
// A timed popup: shown for `duration` seconds of game time, then its images and label fade out and it hides
// itself. Showing it again restarts the display time.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Colour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Core {

class StarCollectedUI : public Engine::Component {
public:
    // After the display time the alpha falls from 1 to 0 in steps of FadeStep, one step at least FadeStepSeconds.
    static constexpr int FadeSteps = 50;
    static constexpr float FadeStep = 0.02f;
    static constexpr float FadeStepSeconds = 0.01f;

    void OnEnable() override;

    void SetText(const std::string& text);

    Engine::Ref<Engine::Text> txt;
    std::vector<Engine::Ref<Engine::Image>> images;
    float duration = 8;
    // The images' authored colours, recorded at the first showing.
    std::vector<Engine::Colour> colors;
    Engine::Coroutine s;

private:
    Engine::Routine Fade();
    void SetAlpha(float alpha);

    bool recorded = false;
};

}  // namespace Game::Core
