#pragma once
// Shows a pressed backing on its button while a pointer holds it, and the normal one otherwise.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

namespace Game::UI {

class ButtonBackgroundSwitcher : public Engine::Component,
                                 public Engine::IPointerDownHandler,
                                 public Engine::IPointerUpHandler {
public:
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    std::string clicked;
    std::string normal;
    Engine::Ref<Engine::Button> button;
    bool pressActive = false;

private:
    void Show(const std::string& sprite);
};

}  // namespace Game::UI
