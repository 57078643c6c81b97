#pragma once
// Demo of the on-screen controls: the stick turns a marker and the throttle slider sets its speed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Slider;
class Text;
}  // namespace Engine

namespace Foundation::OnScreen {

class Pad;

class InputDemoMarker : public Engine::Component {
public:
    void Update() override;

    Engine::Ref<Pad> stick;
    Engine::Ref<Engine::Slider> throttle;
    Engine::Ref<Engine::Text> readout;
    float turnRate = 90;      // degrees per second at full stick
    float topSpeed = 12;      // metres per second at full throttle
    float arenaRadius = 25;   // the marker wraps back inside this circle
};

}  // namespace Foundation::OnScreen
