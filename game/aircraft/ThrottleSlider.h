#pragma once
// The throttle's spring-back: let go below the neutral point, it returns to neutral; above, it stays. The cockpit's
// and the on-screen slider are one and the same, registered under both names.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Slider.h"
#include "game/foundation/FloatSO.h"

namespace Foundation::OnScreen {

class ThrottleSlider : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    void Update() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    Engine::Ref<Foundation::FloatSO> neutralPoint;
    Engine::Ref<Engine::Slider> slider;
};

}  // namespace Foundation::OnScreen
