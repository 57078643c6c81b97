#pragma once
// Swaps a checkmark picture as its toggle changes; the value it was made with is left as authored.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace Game::UI {

class ToggleCheckmarkSwitcher : public Engine::Component {
public:
    void Awake() override;
    void ChangeChheckmark(bool value);

    Engine::Ref<Engine::Image> checkmark;
    std::string on;
    std::string off;
    Engine::Ref<Engine::Toggle> toggle;
};

}  // namespace Game::UI
