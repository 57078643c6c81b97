#pragma once
// Reads the on-screen controls, the tilt sensor and the last touch every frame and raises the input hub's
// events; owns which controllable the player drives now and performs the switch when the control channel is raised.
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/aircraft/InputReader.h"
#include "game/foundation/IControllable.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SceneSingleton.h"

namespace Engine {
class Button;
class Slider;
}  // namespace Engine

namespace Foundation::OnScreen {
class Pad;
}

namespace Game::UI {
class ButtonEvents;
}

namespace Game::Input {

class InputSystem : public Foundation::SceneSingleton<InputSystem> {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The hub (an InputSystem without an authored one makes its own, so this is never none).
    InputReader* inputReader();
    // What the player controls now, or none once it is gone.
    Game::Control::IControllable* controlObject() const;
    // The switch: disconnects the current controllable (if its object still exists, then the cockpit engine
    // switch goes off) and connects the new one; the same one again changes nothing.
    void SetControlObject(Game::Control::IControllable* controllable);
    // Listener of the control channel.
    void SetController(Game::Control::IControllable* controllable) { SetControlObject(controllable); }
    void SetEngineState(bool on);
    void Brake(bool pressed);

    Engine::Ref<InputReader> _inputReader;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnControlObjectReceived;
    // The last touch considered for free look began over an interface element.
    bool wasOnUI = false;
    Engine::Ref<Engine::Slider> thrust;
    Engine::Ref<Foundation::OnScreen::Pad> aircraftWheel;
    Engine::Ref<Game::UI::ButtonEvents> brake;
    Engine::Ref<Engine::Button> exitVehicle;
    Engine::Ref<Foundation::OnScreen::Pad> characterPad;
    Engine::Ref<Engine::Button> enterVehicle;
    // On a desktop the keyboard and mouse stand in for the touch controls (see docs/controls.md).
    bool desktopControls = true;

private:
    // The connected aircraft reconnects so that it steers by the new mode.
    void FollowControlMode();
    void FreeLook();
    void DesktopControls();
    bool OnDesktop() const;

    // Controllables are components: the weak handle makes a destroyed one read as none.
    Engine::Ref<Engine::Object> controlHandle;
    Game::Control::IControllable* controlRaw = nullptr;
    // Fingers whose touch began over an interface element; forgotten when the finger ends.
    std::set<int> beganOnUI;
    std::unique_ptr<InputReader> ownReader;
    Engine::Ref<Foundation::Events::IControllableEventChannel> subscribedChannel;
};

}  // namespace Game::Input
