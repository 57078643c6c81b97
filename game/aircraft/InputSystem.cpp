/*
 * Polls the player's controls each frame and turns them into events on one InputReader, while
 * remembering which controllable is connected to it. Awake subscribes to the control channel and
 * to control mode changes, Start wires the buttons and the engine switch, and Update sends tilt,
 * throttle, sticks and free look. On a desktop, Update handles the keys first so that their effect
 * goes out in the same frame. A change of controllable goes through SetControlObject, which keeps
 * the old one and the new one from being connected together.
 */
#include "game/aircraft/InputSystem.h"

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/Pad.h"
#include "game/foundation/SaveData.h"
#include "game/player/CharacterControlInterface.h"
#include "game/ui/ButtonEvents.h"

namespace Game::Input {

void InputSystem::Awake() {
    SceneSingleton<InputSystem>::Awake();
    // An instance that is not the stored singleton stops here, so it does not subscribe and switch
    // controllables a second time.
    if (!IsAlive() || Stored().Get() != this) return;
    if (auto* channel = OnControlObjectReceived.Get()) {
        channel->OnNotify.Subscribe(this, &InputSystem::SetController);
        // Remembered apart from the public field, so OnDestroy unsubscribes from the channel
        // actually used even if the field has changed since.
        subscribedChannel = channel;
    }
    using Foundation::SaveData;
    SaveData::OnControlMode().connection.Subscribe(this, [this](SaveData::ControlMode) { FollowControlMode(); });
}

// The new mode is not passed along. A controllable without an AircraftInput on its object, or no
// controllable at all, is left alone.
void InputSystem::FollowControlMode() {
    if (Game::Control::IControllable* current = controlObject())
        if (Engine::GameObject* self = current->self())
            if (auto* aircraft = self->GetComponent<Game::Control::AircraftInput>()) aircraft->UpdateControlConnection();
}

void InputSystem::OnDestroy() {
    if (auto* channel = subscribedChannel.Get()) channel->OnNotify.Unsubscribe(this, &InputSystem::SetController);
}

// The authored hub wins on each call; otherwise one is made on first need and reused. This object
// owns the made one, so callers must not delete it or keep it longer than this object.
InputReader* InputSystem::inputReader() {
    if (InputReader* authored = _inputReader.Get()) return authored;
    if (!ownReader) ownReader = std::make_unique<InputReader>();
    return ownReader.get();
}

Game::Control::IControllable* InputSystem::controlObject() const {
    if (controlRaw == nullptr) return nullptr;
    // Components carry a liveness handle; anything else is trusted as given.
    if (controlHandle.LifeBlock() && !controlHandle) return nullptr;
    return controlRaw;
}

// Null is allowed and leaves nothing connected. The old controllable is disconnected before the
// new one is stored, so the hub does not feed both.
void InputSystem::SetControlObject(Game::Control::IControllable* c) {
    Game::Control::IControllable* current = controlObject();
    if (c == current) return;
    if (current != nullptr && current->self() != nullptr) {
        current->Disconnect(inputReader());
        // Done between the disconnect and the connect, so that an engine event caused by the
        // switch does not land on the new controllable.
        if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
            if (Engine::Toggle* engineSwitch = cockpit->aircraftEngineSwitch.Get()) engineSwitch->SetIsOn(false);
    }
    // Both fields are set before Connect, so code that asks for controlObject() during the call
    // already gets the new one. The cast yields null for a controllable that is not an engine
    // object.
    controlRaw = c;
    controlHandle.Reset(dynamic_cast<Engine::Object*>(c));
    if (c != nullptr) c->Connect(inputReader());
}

void InputSystem::SetEngineState(bool on) { inputReader()->OnEngineStart(on); }

void InputSystem::Brake(bool pressed) { inputReader()->OnBrake(pressed); }

void InputSystem::Start() {
    if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
        if (Engine::Toggle* engineSwitch = cockpit->aircraftEngineSwitch.Get())
            engineSwitch->onValueChanged.AddListener(this, &InputSystem::SetEngineState);
    if (Game::UI::ButtonEvents* b = brake.Get()) {
        b->OnPointerDownEvent.Subscribe(this, [this] { Brake(true); });
        b->OnPointerUpEvent.Subscribe(this, [this] { Brake(false); });
    }
    // Both buttons raise the same event, so a listener is not told which of them was clicked.
    for (Engine::Button* button : {exitVehicle.Get(), enterVehicle.Get()})
        if (button != nullptr) button->onClick.AddListener(this, [this] { inputReader()->OnVehicleInteract(); });
    // The on-foot screen starts hidden (its root; the screen's own DeactivateInterface does the same).
    if (auto* onFoot = Game::UI::CharacterControlInterface::FindInstance())
        if (Engine::GameObject* root = onFoot->_interface.Get()) root->SetActive(false);
    Engine::Input::SetSimulateMouseWithTouches(true);
}

// Without a running runtime the answer is false, which leaves just the touch controls.
bool InputSystem::OnDesktop() const {
    Engine::Runtime* rt = Engine::Runtime::Current();
    return desktopControls && rt != nullptr && rt->device().Platform() == Engine::DevicePlatform::Desktop;
}

void InputSystem::Update() {
    InputReader* reader = inputReader();
    const bool desktop = OnDesktop();
    if (desktop) DesktopControls();
    reader->OnYoke3D();
    if (reader->Thrust.HasListeners())
        if (Engine::Slider* s = thrust.Get()) reader->Thrust.Raise(s->value());
    // On a desktop the keys steer and walk while the on-screen stick rests.
    Engine::Vector2 keys{Engine::Input::GetAxis("Horizontal"), Engine::Input::GetAxis("Vertical")};
    // The choice is made for the whole vector, not per axis: a stick at (0.2, 0) with keys at (0,
    // 1) gives (0.2, 0).
    auto stickOrKeys = [&](Foundation::OnScreen::Pad* stick) {
        Engine::Vector2 p = stick != nullptr ? stick->pos : Engine::Vector2::Zero();
        return desktop && p.x == 0 && p.y == 0 ? keys : p;
    };
    // A missing stick still raises on a desktop, where the keys can supply the value; elsewhere
    // nothing is sent.
    if (reader->Yoke.HasListeners())
        if (Foundation::OnScreen::Pad* stick = aircraftWheel.Get(); stick != nullptr || desktop) reader->Yoke.Raise(stickOrKeys(stick));
    if (reader->Movement.HasListeners())
        if (Foundation::OnScreen::Pad* stick = characterPad.Get(); stick != nullptr || desktop)
            reader->Movement.Raise(stickOrKeys(stick));
    FreeLook();
}

// Keys act on the same slider and switch as the fingers do, so the screen shows the state that is
// sent.
void InputSystem::DesktopControls() {
    using Engine::Input;
    using Engine::KeyCode;
    // Throttle: shift opens, control closes, half the range per second.
    if (Engine::Slider* s = thrust.Get(); s != nullptr && s->IsInteractable()) {
        // Unscaled time keeps the rate the same when game time is slowed. Holding shift for a 0.02
        // s frame adds 0.01; both keys together cancel out.
        float dt = Engine::Time::unscaledDeltaTime();
        float change = (Input::GetKey(KeyCode::LeftShift) ? 0.5f : 0.0f) - (Input::GetKey(KeyCode::LeftControl) ? 0.5f : 0.0f);
        if (change != 0) s->SetValue(s->value() + change * dt);
    }
    // Sent on the press and the release, not on each frame between them.
    if (Input::GetKeyDown(KeyCode::Space)) Brake(true);
    if (Input::GetKeyUp(KeyCode::Space)) Brake(false);
    if (Input::GetKeyDown(KeyCode::E))
        if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
            if (Engine::Toggle* engineSwitch = cockpit->aircraftEngineSwitch.Get();
                engineSwitch != nullptr && engineSwitch->isActiveAndEnabled() && engineSwitch->IsInteractable())
                engineSwitch->SetIsOn(!engineSwitch->isOn());
    if (Input::GetKeyDown(KeyCode::F)) inputReader()->OnVehicleInteract();
    // Looking around: a drag with the right mouse button.
    if (auto* state = Input::State(); state != nullptr && state->RawMouseButton(1) && !state->RawMouseButtonDown(1)) {
        Engine::Vector2 d = state->RawMouseDelta();
        if (d.x != 0 || d.y != 0) inputReader()->OnCameraFreeLook(d);
    }
}

// Only the last touch turns the camera. Say finger 0 holds a stick while finger 1 looks around:
// when finger 1 lifts, finger 0 becomes the last touch but is still in beganOnUI, so the view
// stays put.
void InputSystem::FreeLook() {
    auto touches = Engine::Input::touches();
    // Every finger that goes down is classified once, so a finger that only later becomes the last one is
    // still known to have begun on a widget.
    Engine::UISystem* ui = Engine::UISystem::Current();
    for (const Engine::Touch& t : touches)
        if (t.phase == Engine::TouchPhase::Began) {
            if (ui != nullptr && ui->IsPointerOverUI(t.fingerId)) beganOnUI.insert(t.fingerId);
            else beganOnUI.erase(t.fingerId);
        }
    if (!touches.empty()) {
        const Engine::Touch& last = touches.back();
        bool onUI = beganOnUI.count(last.fingerId) != 0;
        if (last.phase == Engine::TouchPhase::Began) wasOnUI = onUI;
        if (!onUI) inputReader()->OnCameraFreeLook(last.deltaPosition);
    }
    // Forgotten after the use above, so the final movement of a finger that began on a widget is
    // still held back.
    for (const Engine::Touch& t : touches)
        if (t.phase == Engine::TouchPhase::Ended || t.phase == Engine::TouchPhase::Canceled) beganOnUI.erase(t.fingerId);
}

}  // namespace Game::Input

AERO_TYPE(Game::Input::InputSystem, "Game.Input.InputSystem", Engine::Component) {
    using S = Game::Input::InputSystem;
    t.Field("_inputReader", &S::_inputReader);
    t.Field("OnControlObjectReceived", &S::OnControlObjectReceived);
    t.Field("thrust", &S::thrust);
    t.Field("aircraftWheel", &S::aircraftWheel);
    t.Field("brake", &S::brake);
    t.Field("exitVehicle", &S::exitVehicle);
    t.Field("characterPad", &S::characterPad);
    t.Field("enterVehicle", &S::enterVehicle);
    t.Field("desktopControls", &S::desktopControls);
    t.Operation("SetEngineState", &S::SetEngineState);
    t.Operation("Brake", &S::Brake);
}
