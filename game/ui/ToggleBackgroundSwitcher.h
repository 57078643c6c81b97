#pragma once
// Shows one backing on its toggle's target graphic while it is on and another while it is off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace Game::UI {

class ToggleBackgroundSwitcher : public Engine::Component {
public:
    void Start() override;

    std::string on;
    std::string off;
    Engine::Ref<Engine::Toggle> toggle;

private:
    void Apply(bool value);
};

}  // namespace Game::UI
