#pragma once
// The notice that a purchase lacks coins, naming the item and the coins missing.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class NoMoneyUI : public Foundation::SceneSingleton<NoMoneyUI> {
public:
    // Authored shown, so that it registers; it hides itself just after its first frame.
    static constexpr float HideAfterStartSeconds = 0.008f;
    void Start() override;
    // `price` is the number of coins missing; shows the notice.
    void SetItemName(const std::string& name, int price);
    void Disable();

    // The second label carries the message.
    std::vector<Engine::Ref<Engine::Text>> texts;
};

}  // namespace Game::UI
