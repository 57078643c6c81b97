/*
 * Finds the slider on press and lifts its value to the neutral point on release. Without a slider
 * or a neutral point, release changes nothing.
 */
#include "game/aircraft/OnScreenSlider.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation::OnScreen {

void OnScreenSlider::OnPointerDown(Engine::PointerEventData&) {
    if (!slider) slider = GetComponent<Engine::Slider>();
}

void OnScreenSlider::OnPointerUp(Engine::PointerEventData&) {
    Engine::Slider* s = slider.Get();
    Foundation::FloatSO* neutral = neutralPoint.Get();
    if (s == nullptr || neutral == nullptr) return;
    // With neutral at 0.3, letting go at 0.1 moves to 0.3, while 0.8 stays.
    if (s->value() < neutral->value()) s->SetValue(neutral->value());
}

}  // namespace Foundation::OnScreen

AERO_TYPE(Foundation::OnScreen::OnScreenSlider, "Foundation.OnScreen.OnScreenSlider", Engine::Component) {
    t.Field("neutralPoint", &Foundation::OnScreen::OnScreenSlider::neutralPoint);
    t.Field("slider", &Foundation::OnScreen::OnScreenSlider::slider);
}
