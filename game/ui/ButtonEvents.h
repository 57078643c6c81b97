#pragma once
// A hold button: tells its listeners when it is pressed and when it is let go (or disabled while held).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

namespace Game::UI {

class ButtonEvents : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    void OnDisable() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    Engine::Event<> OnPointerDownEvent;
    Engine::Event<> OnPointerUpEvent;
    bool pressActive = false;
};

}  // namespace Game::UI
