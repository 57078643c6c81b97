#pragma once
// A coin label: shows the balance with the locale's digit groups, two frames after a change, so a burst of
// changes in one frame writes the label once with the final balance.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace Game::UI {

class MoneyReader : public Engine::Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetMoneyText();

    bool isInC = false;
    Engine::Ref<Engine::Text> text;

private:
    Engine::Routine UpdateText();
};

}  // namespace Game::UI
