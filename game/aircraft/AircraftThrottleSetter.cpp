/*
 * Drives a throttle slider toward a shared neutral value: at once when the connect channel
 * notifies, and gradually while the brake reads exactly 1. Start finds the slider and subscribes,
 * and OnDestroy undoes that subscription.
 */
#include "game/aircraft/AircraftThrottleSetter.h"

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"

namespace Foundation::OnScreen {

void AircraftThrottleSetter::Start() {
    if (!slider) slider = GetComponent<Engine::Slider>();
    if (Foundation::Events::EventChannel* channel = OnAircraftConnect.Get()) {
        channel->OnNotify.Subscribe(this, &AircraftThrottleSetter::ResetThrust);
        // Remembers the channel actually subscribed to, so OnDestroy leaves that one even if
        // OnAircraftConnect has been reassigned since.
        subscribedChannel = channel;
    }
}

void AircraftThrottleSetter::OnDestroy() {
    if (Foundation::Events::EventChannel* channel = subscribedChannel.Get())
        channel->OnNotify.Unsubscribe(this, &AircraftThrottleSetter::ResetThrust);
}

void AircraftThrottleSetter::ResetThrust() {
    Engine::Slider* s = slider.Get();
    Foundation::FloatSO* neutral = neutralPoint.Get();
    if (s != nullptr && neutral != nullptr) s->SetValue(neutral->value());
}

void AircraftThrottleSetter::Update() {
    if (brake != 1) return;
    Engine::Slider* s = slider.Get();
    Foundation::FloatSO* neutral = neutralPoint.Get();
    if (s == nullptr || neutral == nullptr) return;
    float dt = Engine::Time::deltaTime();
    float n = neutral->value();
    // The slider falls one unit per second. With neutral 0.5 and dt 0.02, 0.8 becomes 0.78, while
    // 0.51 would overshoot and so lands on 0.5. A slider already below neutral takes the else
    // branch and jumps up to it in one frame.
    if (n <= s->value() - dt) s->SetValue(s->value() - dt);
    else s->SetValue(n);
}

}  // namespace Foundation::OnScreen

AERO_TYPE(Foundation::OnScreen::AircraftThrottleSetter, "Foundation.OnScreen.AircraftThrottleSetter", Engine::Component) {
    using A = Foundation::OnScreen::AircraftThrottleSetter;
    t.Field("neutralPoint", &A::neutralPoint);
    t.Field("OnAircraftConnect", &A::OnAircraftConnect);
    t.Field("brake", &A::brake);
    t.Field("slider", &A::slider);
    t.Operation("ResetThrust", &A::ResetThrust);
    t.Operation("SetBrake", &A::SetBrake);
}
