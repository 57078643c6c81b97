#pragma once
// One character's toggle in the main menu's showroom: shows the character when switched on, with a lock badge
// while the character is not owned, and its coin price and star threshold.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::UI {

class CharacterSelectionToggle : public Engine::Component {
public:
    // The next switch-on is the automatic one at start, which makes no sound.
    static inline bool firstTime = true;

    void Start() override;
    void OnDestroy() override;

    // While one lives, switch-ons are the showroom's own: silent, and the stored choice is left as it is.
    struct QuietScope {
        QuietScope();
        ~QuietScope();
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;
    };

    // The toggle's value handler.
    void Execute(bool val);
    // The showroom's own switch-on at its first frame.
    void ExecuteAtStart();
    void SetLocked(bool value);

    int index = 0;
    // Shown while the toggle is on.
    Engine::Ref<Engine::GameObject> activeUI;
    // The lock badge.
    Engine::Ref<Engine::GameObject> lockUI;
    int moneyPrice = 10000;
    int starPrice = 5;
};

}  // namespace Game::UI
