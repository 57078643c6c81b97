/*
 * Raises the slider to the neutral value when it is released below it. Update and OnPointerDown
 * both look for the slider on the same object while none is set, so OnPointerUp can use the
 * reference without searching.
 */
#include "game/aircraft/ThrottleSlider.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation::OnScreen {

void ThrottleSlider::Update() {
    if (!slider) slider = GetComponent<Engine::Slider>();
}

void ThrottleSlider::OnPointerDown(Engine::PointerEventData&) {
    if (!slider) slider = GetComponent<Engine::Slider>();
}

void ThrottleSlider::OnPointerUp(Engine::PointerEventData&) {
    Engine::Slider* s = slider.Get();
    Foundation::FloatSO* neutral = neutralPoint.Get();
    if (s == nullptr || neutral == nullptr) return;
    // With neutral at 0.3, a release at 0.1 ends at 0.3 and one at 0.8 stays.
    if (s->value() < neutral->value()) s->SetValue(neutral->value());
}

}  // namespace Foundation::OnScreen

AERO_TYPE(Foundation::OnScreen::ThrottleSlider, "Foundation.OnScreen.ThrottleSlider", Engine::Component) {
    t.Field("neutralPoint", &Foundation::OnScreen::ThrottleSlider::neutralPoint);
    t.Field("slider", &Foundation::OnScreen::ThrottleSlider::slider);
}
AERO_TYPE_ALIAS(Foundation::OnScreen::ThrottleSlider, "Foundation.OnScreen.OnScreenSlider");
