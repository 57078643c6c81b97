#pragma once
// The notice that a purchase lacks coins, naming the item and the coins missing; it fades out after a while.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Colour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class NoMoneyUI : public Foundation::SceneSingleton<NoMoneyUI> {
public:
    // Authored shown, so that it registers; it hides itself just after its first frame.
    static constexpr float HideAfterStartSeconds = 0.008f;
    // The fade: this much alpha less every step, one step per this many seconds of game time.
    static constexpr float FadeStep = 0.01f;
    static constexpr float FadeStepSeconds = 0.01f;

    void Start() override;
    void OnEnable() override;
    // `price` is the number of coins missing; shows the notice. Shown already, only the text changes.
    void SetItemName(const std::string& name, int price);
    void Disable();

    // The second label carries the message.
    std::vector<Engine::Ref<Engine::Text>> texts;
    Engine::Ref<Engine::Image> icon;
    // Seconds of game time before the fade starts.
    float duration = 8;
    // The full colour of the texts and the icon.
    Engine::Colour color = Engine::Colour::White();
    // The running fade, if any.
    Engine::Coroutine s;

private:
    void SetAlpha(float alpha);
    Engine::Routine Fade();
};

}  // namespace Game::UI
