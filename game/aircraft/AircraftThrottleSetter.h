#pragma once
// The throttle's reset to neutral on every aircraft connect, and its fall toward neutral while the brake is held.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/FloatSO.h"

namespace Foundation::OnScreen {

class AircraftThrottleSetter : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Slider value = neutral point.
    void ResetThrust();
    // The brake input (1 held, 0 released), from the hub while an aircraft is connected.
    void SetBrake(float b) { brake = b; }

    Engine::Ref<Foundation::FloatSO> neutralPoint;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftConnect;
    float brake = 0;
    Engine::Ref<Engine::Slider> slider;

private:
    Engine::Ref<Foundation::Events::EventChannel> subscribedChannel;
};

}  // namespace Foundation::OnScreen
