#pragma once
// The walking pilot's controllable: drives its mover, hands control on at boarding and leaving, watches for drowning.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/math/Vector2.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/IControllable.h"
#include "game/foundation/IControllableEventChannel.h"

namespace Game::Control {
class CameraRotator;
}

namespace Game::Input {
class InputReader;
}

namespace Game::Core {

class CharacterMovement;

class PlayerInput : public Engine::Component, public Game::Control::IControllable {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Engine::GameObject* self() const override { return _self.Get(); }
    std::string name() const override { return "Player"; }
    bool isConnected() const override { return connected; }
    void SetIsConnected(bool value) override { connected = value; }
    void Connect(Game::Input::InputReader* reader) override;
    void Disconnect(Game::Input::InputReader* reader) override;
    bool IsUnlocked() const override { return true; }

    void Move(Engine::Vector2 value);
    // Takes control back (after leaving a vehicle).
    void ConnectPlayer();

    // The free-look pivot; points along the pilot on every connect.
    Engine::Ref<Game::Control::CameraRotator> cameraRotator;
    Engine::Ref<Engine::GameObject> virtualCamera;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnPlayerGainedControl;
    Engine::Ref<Foundation::Events::EventChannel> OnPlayerExitVehicle;
    Engine::Ref<Foundation::Events::EventChannel> OnPlayerEnteredVehicle;
    Engine::Ref<CharacterMovement> characterMovement;
    // The water surface; looked up again while there is none.
    Engine::Ref<Engine::GameObject> ocean;
    // The pilot drowned (missions add their failure handlers).
    Engine::Event<> OnDie;

private:
    void SubscribeHub(Game::Input::InputReader* reader);
    void UnsubscribeHub();
    void ShowOnFootScreen(bool show);

    bool connected = false;
    Engine::Ref<Engine::GameObject> _self;
    Engine::Subscriptions hubListeners;
    Engine::Ref<Foundation::Events::EventChannel> subscribedExit;
    Engine::Ref<Foundation::Events::EventChannel> subscribedEnter;
};

}  // namespace Game::Core
