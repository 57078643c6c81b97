/*
 * Holds an engine's on/off state and drives the sound, propellers and flames that show it.
 * SetThrustValue() turns the throttle into a target pitch, and Update() eases the engine sounds
 * towards it. The first sound's current pitch then sets the propeller speed, so what is seen
 * follows what is heard. Turning off drops the target to zero, which lets sound and blades run
 * down gradually.
 */
#include "game/aircraft/AircraftEngine.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"

namespace Game::Control {

void AircraftEngine::Start() {
    if (!aircraft) aircraft.Reset(GetComponent<Foundation::AircraftPhysics>());
}

// Without the shared neutral value, the whole range from 0 to 1 counts as thrust.
float AircraftEngine::Neutral() const { return thrustNeutral ? thrustNeutral->value() : 0.0f; }

float AircraftEngine::engineValue() const {
    for (auto& s : enginesSound)
        if (s) return s->pitch;
    return 0;
}

void AircraftEngine::Update() {
    float dt = Engine::Time::deltaTime();
    // The share of the remaining gap closed this frame: at 0.02 s, a gap of 1.0 shrinks to 0.98.
    // The clamp keeps a frame longer than a second from overshooting the target.
    float k = Engine::Mathf::Clamp01(dt);
    for (auto& s : enginesSound)
        if (s) s->pitch = s->pitch + (enginesPitchValue - s->pitch) * k;
    // Copied every frame, so a state set through SetIsEngineStarted(), which raises no event,
    // still reaches the physics.
    if (aircraft) aircraft->isEngineStarted = engineStarted;
    // With no engine sound this is 0, and the propellers stand still even while the engine runs.
    float p = engineValue();
    if (engineStarted && hasFakeProp()) {
        // The fifth power stretches the narrow pitch range: 0.9 gives about 1063 degrees per
        // second and 1.1 about 2899.
        float rate = std::pow(p, 5.0f) * 1800.0f;
        for (auto& t : propellersFake)
            if (t) t->Rotate(Engine::Vector3{0, 0, rate * dt});
    } else {
        // Also runs after shutdown, so the blades coast as the pitch falls: 0.5 still gives 720
        // degrees per second.
        float rate = p * 1440.0f;
        for (auto& t : propellerBlades)
            if (t) t->Rotate(Engine::Vector3{0, 0, rate * dt});
    }
}

void AircraftEngine::SetEngineState(bool on) {
    if (on)
        TurnOnEngine();
    else
        TurnOffEngine();
}

void AircraftEngine::SetCockpitSwitch(bool on) {
    auto* input = GetComponent<AircraftInput>();
    if (input == nullptr || !input->isConnected()) return;
    if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
        if (Engine::Toggle* engineSwitch = cockpit->aircraftEngineSwitch.Get()) engineSwitch->SetIsOn(on);
}

void AircraftEngine::TurnOnEngine() {
    if (engineStarted) return;
    SetCockpitSwitch(true);
    if (engineStartSound) engineStartSound->Stop();
    engineStarted = true;
    if (OnEngineStateChanged) OnEngineStateChanged->RaiseEvent(true);
    for (auto& f : flames)
        if (f) f->SetActive(true);
    // Without a fake propeller the real blades stay visible, since hiding them would leave nothing
    // to see.
    if (hasFakeProp()) {
        for (auto& t : propellersFake)
            if (t) t->gameObject()->SetActive(true);
        for (auto& t : propellerBlades)
            if (t) t->gameObject()->SetActive(false);
    }
}

void AircraftEngine::TurnOffEngine() {
    if (!engineStarted) return;
    SetCockpitSwitch(false);
    engineStarted = false;
    if (OnEngineStateChanged) OnEngineStateChanged->RaiseEvent(false);
    // Only the target is cleared. Update() lowers the actual pitch over the following frames.
    enginesPitchValue = 0;
    for (auto& t : propellersFake)
        if (t) t->gameObject()->SetActive(false);
    for (auto& t : propellerBlades)
        if (t) t->gameObject()->SetActive(true);
    for (auto& f : flames)
        if (f) f->SetActive(false);
}

void AircraftEngine::SetThrustValue(float value) {
    // A throttle change after shutdown would otherwise lift the target that TurnOffEngine() has
    // just zeroed.
    if (!engineStarted) return;
    float n = Neutral();
    // Maps neutral..1 onto 0..1: with neutral 0.5, a throttle of 0.75 gives u = 0.5 and, with
    // limits 0.9 and 1.1, pitch 1.0. Throttle at or below neutral gives the idle pitch, as does a
    // neutral of 1 or more, which would break the division.
    float u = n < 1 ? Engine::Mathf::Clamp01(value - n) / (1 - n) : 0.0f;
    enginesPitchValue = engineMinPitch + (engineMaxPitch - engineMinPitch) * Engine::Mathf::Clamp01(u);
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftEngine, "Game.Control.AircraftEngine", Engine::Component) {
    using E = Game::Control::AircraftEngine;
    t.Field("engineStartSound", &E::engineStartSound);
    t.Field("enginesSound", &E::enginesSound);
    t.Field("engineMinPitch", &E::engineMinPitch);
    t.Field("engineMaxPitch", &E::engineMaxPitch);
    t.Field("OnEngineStateChanged", &E::OnEngineStateChanged);
    t.Field("thrustNeutral", &E::thrustNeutral);
    t.Field("propellerBlades", &E::propellerBlades);
    t.Field("propellersFake", &E::propellersFake);
    t.Field("flames", &E::flames);
    t.Field("aircraft", &E::aircraft);
    // Registered as isEngineStarted although the member is engineStarted, so stored data goes by
    // the first name.
    t.Field("isEngineStarted", &E::engineStarted);
    t.Operation("SetEngineState", &E::SetEngineState);
    t.Operation("TurnOnEngine", &E::TurnOnEngine);
    t.Operation("TurnOffEngine", &E::TurnOffEngine);
    t.Operation("SetThrustValue", &E::SetThrustValue);
}
