#pragma once
// Pulses its widget's scale between 1 and `scale`, once every quarter turn of game time's sine (pi/2 s).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

class UIExpander : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    float scale = 1.2f;
    Engine::Ref<Engine::RectTransform> rectTransform;
};

}  // namespace Game::UI
