#pragma once
// A throttle slider's spring-back to its neutral point when let go below it (the slider is found on first press).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Slider.h"
#include "game/foundation/FloatSO.h"

namespace Foundation::OnScreen {

class OnScreenSlider : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    Engine::Ref<Foundation::FloatSO> neutralPoint;
    Engine::Ref<Engine::Slider> slider;
};

}  // namespace Foundation::OnScreen
