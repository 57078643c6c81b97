/*
 * Builds the objects that the hand-over tests share and wires them to one another. The constructor
 * puts a live input system in the scene; MakeAircraft and MakePilot then add the two kinds of
 * controllable. One control channel joins them, so raising it with an object gives that object
 * control, and raising it with null takes control away. Each object is wired while inactive and
 * activated last, so that its start-up code finds the fields set. An aircraft must be made before
 * the pilot that is to have it within reach.
 */
#pragma once
// An input system with its hub, control channel and cockpit engine switch, a flyable aircraft and a walking pilot.
#include <memory>

#include "AircraftFixture.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftAirfoilController.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/BoolEventChannel.h"
#include "game/foundation/FloatSO.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SaveData.h"
#include "engine/physics/CharacterController.h"
#include "game/player/CharacterMovement.h"
#include "game/player/VehicleChecker.h"
#include "game/player/PlayerInput.h"

namespace AircraftTests {

struct ControlFixture : AircraftFixture {
    // Shared by the input system, the aircraft's explosion and the pilot's entering and gaining
    // control, so a test can also raise it itself to force a hand-over.
    std::unique_ptr<Foundation::Events::IControllableEventChannel> channel =
        std::make_unique<Foundation::Events::IControllableEventChannel>();
    // Joins the two ends of leaving: the aircraft holds it as its exit event, the pilot as the one
    // that gives control back.
    std::unique_ptr<Foundation::Events::EventChannel> vehicleExit = std::make_unique<Foundation::Events::EventChannel>();
    std::unique_ptr<Foundation::Events::BoolEventChannel> engineChanged =
        std::make_unique<Foundation::Events::BoolEventChannel>();
    std::unique_ptr<Foundation::FloatSO> neutral = std::make_unique<Foundation::FloatSO>();
    std::unique_ptr<Game::Input::InputReader> reader = std::make_unique<Game::Input::InputReader>();
    Game::Input::InputSystem* system = nullptr;
    Engine::Toggle* engineSwitch = nullptr;

    ControlFixture() {
        // The save data is reached through a static instance, so a control mode set in one test
        // would carry into the next; it is cleared here before the input system wakes and again in
        // the destructor.
        Foundation::SaveData::Reset();
        // With neutral at 0.2, a throttle of 0.6 becomes a thrust input of (0.6 − 0.2) / 0.8 =
        // 0.5.
        neutral->SetValue(0.2f);
        rt.project().tags.insert("Water");
        // The game clock.
        rt.CreateGameObject("Globals", scene)->AddComponent<Game::Core::GlobalVariables>();
        Engine::GameObject* cockpit = rt.CreateGameObject("Cockpit", scene);
        auto* aci = cockpit->AddComponent<Game::UI::AircraftControlInterface>();
        engineSwitch = Element("EngineSwitch", canvas, {0, 0}, {10, 10})->AddComponent<Engine::Toggle>();
        aci->aircraftEngineSwitch = engineSwitch;
        Engine::GameObject* go = Inactive("InputSystem");
        system = go->AddComponent<Game::Input::InputSystem>();
        system->_inputReader = reader.get();
        system->OnControlObjectReceived = channel.get();
        system->desktopControls = false;
        go->SetActive(true);
    }
    ~ControlFixture() override { Foundation::SaveData::Reset(); }

    Game::Control::AircraftInput* MakeAircraft(const std::string& name = "Cessna 172") {
        Engine::GameObject* go = Inactive(name);
        go->AddComponent<Engine::Rigidbody>()->useGravity = false;
        go->AddComponent<Engine::BoxCollider>();
        auto* physics = go->AddComponent<Foundation::AircraftPhysics>();
        physics->minInAirVelocity = 20;
        physics->criticalVelocity = 20;
        auto* engine = go->AddComponent<Game::Control::AircraftEngine>();
        engine->thrustNeutral = neutral.get();
        engine->OnEngineStateChanged = engineChanged.get();
        go->AddComponent<Game::Control::AircraftAirfoilController>();
        auto* input = go->AddComponent<Game::Control::AircraftInput>();
        input->aircraftName = name;
        input->thrustNeutral = neutral.get();
        input->OnVehicleExit = vehicleExit.get();
        input->OnAircraftExploded = channel.get();
        go->SetActive(true);
        return input;
    }

    // The pilot takes control at its first frame; `target` is in its list of vehicles nearby.
    Game::Core::PlayerInput* MakePilot(Game::Control::AircraftInput* target) {
        Engine::GameObject* go = Inactive("Player");
        go->AddComponent<Engine::CharacterController>();
        auto* movement = go->AddComponent<Game::Core::CharacterMovement>();
        Engine::GameObject* near = rt.CreateGameObject("Vehicle Checker", scene);
        near->transform()->SetParent(go->transform());
        movement->vehicleChecker = near->AddComponent<Game::Core::VehicleChecker>();
        // Calling the trigger handler directly puts the aircraft on the list without a physics
        // overlap, so positions do not matter. It needs the collider that MakeAircraft adds; a
        // null target leaves the list without an aircraft.
        if (target != nullptr) movement->vehicleChecker->OnTriggerEnter(target->GetComponent<Engine::Collider>());
        movement->OnVehicleEnter = channel.get();
        auto* pilot = go->AddComponent<Game::Core::PlayerInput>();
        pilot->OnPlayerGainedControl = channel.get();
        pilot->OnPlayerExitVehicle = vehicleExit.get();
        go->SetActive(true);
        return pilot;
    }
};

}  // namespace AircraftTests
