#pragma once
// An aircraft's engine: on/off state, engine sound pitch from the throttle, propellers and exhaust flames.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/foundation/BoolEventChannel.h"
#include "game/foundation/FloatSO.h"

namespace Engine {
class AudioSource;
class Transform;
}  // namespace Engine
namespace Foundation {
class AircraftPhysics;
}

namespace Game::Control {

class AircraftEngine : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    void SetEngineState(bool on);
    void TurnOnEngine();
    void TurnOffEngine();
    // The raw throttle (0..1 around the neutral point); ignored while stopped.
    void SetThrustValue(float value);

    bool isEngineStarted() const { return engineStarted; }
    void SetIsEngineStarted(bool value) { engineStarted = value; }
    // The first engine sound's current pitch (0 without sounds).
    float engineValue() const;
    bool hasFakeProp() const { return !propellersFake.empty(); }
    float GetEngineMinPitch() const { return engineMinPitch; }
    float GetEngineMaxPitch() const { return engineMaxPitch; }

    Engine::Ref<Engine::AudioSource> engineStartSound;
    std::vector<Engine::Ref<Engine::AudioSource>> enginesSound;
    float engineMinPitch = 0.9f;
    float engineMaxPitch = 1.1f;
    Engine::Ref<Foundation::Events::BoolEventChannel> OnEngineStateChanged;
    Engine::Ref<Foundation::FloatSO> thrustNeutral;
    std::vector<Engine::Ref<Engine::Transform>> propellerBlades;
    std::vector<Engine::Ref<Engine::Transform>> propellersFake;
    std::vector<Engine::Ref<Engine::GameObject>> flames;
    Engine::Ref<Foundation::AircraftPhysics> aircraft;
    float enginesPitchValue = 0;
    bool engineStarted = false;

private:
    float Neutral() const;
    // Moves the cockpit switch when this aircraft is the connected one; its change comes back through the hub.
    void SetCockpitSwitch(bool on);
};

}  // namespace Game::Control
