#pragma once
// A headless world for the walking pilot: ground, sea, a pilot with its controller, mover and vehicle list,
// and parked vehicles that record what boards them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputReader.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllable.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SaveData.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/player/VehicleChecker.h"

namespace PlayerTests {

// A parked vehicle: answers its name and whether it may be taken.
class Vehicle : public Engine::Component, public Game::Control::IControllable {
public:
    std::string label = "Cessna 172";
    bool unlocked = true;
    Engine::GameObject* self() const override { return gameObject(); }
    std::string name() const override { return label; }
    bool isConnected() const override { return false; }
    void SetIsConnected(bool) override {}
    void Connect(Game::Input::InputReader*) override {}
    void Disconnect(Game::Input::InputReader*) override {}
    bool IsUnlocked() const override { return unlocked; }
};

class PilotFixture : public ::testing::Test {
public:
    static constexpr int VehicleLayer = 8;
    static constexpr int PlaneTubeLayer = 9;
    static constexpr int WaterLayer = 4;

    PilotFixture() {
        Engine::Log::SetStderrEnabled(false);
        boarded->OnNotify.Subscribe([this](Game::Control::IControllable* v) { boardings.push_back(v); });
        NewWorld();
    }
    ~PilotFixture() override {
        Foundation::SaveData::Reset();
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    // An empty world with the game clock, for cases of a table that each need their own.
    void NewWorld() {
        movement = nullptr;
        boardings.clear();
        rt.reset();
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->project().layers[VehicleLayer] = "Vehicle";
        rt->project().layers[PlaneTubeLayer] = "PlaneTube";
        rt->project().layers[WaterLayer] = "Water";
        for (const char* tag : {"Water", "Dock", "DockPos", "S_Core"}) rt->project().tags.insert(tag);
        rt->CreateScene("world");
        Foundation::SaveData::Reset();
        rt->CreateGameObject("Globals")->AddComponent<Game::Core::GlobalVariables>();
    }

    Engine::GameObject* Object(const std::string& name, const Engine::Vector3& position) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        go->transform()->SetPosition(position);
        return go;
    }
    // Ground: a slab whose top is at y = 0, 400 units wide.
    Engine::BoxCollider* Ground(const Engine::Vector3& centre = {0, -0.5f, 0}, const Engine::Vector3& size = {400, 1, 400}) {
        auto* box = Object("Ground", centre)->AddComponent<Engine::BoxCollider>();
        box->size = size;
        return box;
    }
    // Sea: its top at y = 0 over the given centre.
    Engine::BoxCollider* Sea(const Engine::Vector3& centre) {
        Engine::BoxCollider* box = Ground(centre + Engine::Vector3{0, -0.5f, 0}, {100, 1, 100});
        box->gameObject()->SetTag("Water");
        box->gameObject()->SetLayer(WaterLayer);
        return box;
    }
    // The pilot stands with its feet at `feet`; its controller's centre is 1 above them.
    Game::Core::CharacterMovement* Pilot(const Engine::Vector3& feet = {0, 0, 0}, float speed = 2) {
        Engine::GameObject* go = rt->CreateGameObject("Pilot");
        go->SetActive(false);
        go->SetTag("Player");
        go->transform()->SetPosition(feet);
        auto* cc = go->AddComponent<Engine::CharacterController>();
        cc->center = {0, 1, 0};
        cc->radius = 0.4f;
        cc->height = 2;
        movement = go->AddComponent<Game::Core::CharacterMovement>();
        movement->speed = speed;
        movement->mask = (1 << 0) | (1 << WaterLayer);
        movement->OnVehicleEnter = boarded.get();
        Engine::GameObject* near = rt->CreateGameObject("Vehicles Nearby");
        near->transform()->SetParent(go->transform(), false);
        movement->vehicleChecker = near->AddComponent<Game::Core::VehicleChecker>();
        go->SetActive(true);
        rt->Step();
        return movement;
    }
    // A vehicle on layer "Vehicle" with a box body, a trigger sphere of `radius` and a child "Sit".
    Vehicle* MakeVehicle(const std::string& name, const Engine::Vector3& position, float radius = 10, bool listed = true) {
        Engine::GameObject* go = Object(name, position);
        go->SetLayer(VehicleLayer);
        auto* body = go->AddComponent<Engine::BoxCollider>();
        body->size = {2, 2, 4};
        body->center = {0, 1, 0};
        if (radius > 0) {
            auto* sphere = go->AddComponent<Engine::SphereCollider>();
            sphere->radius = radius;
            sphere->isTrigger = true;
        }
        Engine::GameObject* sit = rt->CreateGameObject("Sit");
        sit->transform()->SetParent(go->transform(), false);
        sit->transform()->SetLocalPosition({0, 1.5f, 0.5f});
        auto* vehicle = go->AddComponent<Vehicle>();
        vehicle->label = name;
        if (listed && movement != nullptr) movement->vehicleChecker->OnTriggerEnter(body);
        return vehicle;
    }
    // The control channel through an input system, as in the game: who is raised on it takes control.
    void ControlThroughInputSystem() {
        Game::Core::GlobalVariables::Instance()->OnControlObjectReceived = control.get();
        Engine::GameObject* inputs = rt->CreateGameObject("Input System");
        inputs->SetActive(false);
        system = inputs->AddComponent<Game::Input::InputSystem>();
        system->_inputReader = reader.get();
        system->OnControlObjectReceived = control.get();
        system->desktopControls = false;
        inputs->SetActive(true);
    }
    // After Pilot(): boarding and the pilot's own input raise the control channel.
    void PilotTakesControl() {
        movement->OnVehicleEnter = control.get();
        pilotInput = movement->gameObject()->AddComponent<Game::Core::PlayerInput>();
        pilotInput->OnPlayerGainedControl = control.get();
    }
    // The pilot boards a body without gravity at 300 above the origin and takes control of it.
    Game::Control::AircraftInput* Fly() {
        Engine::GameObject* plane = Object("Plane", {0, 300, 0});
        plane->SetActive(false);
        plane->AddComponent<Engine::Rigidbody>()->useGravity = false;
        auto* input = plane->AddComponent<Game::Control::AircraftInput>();
        plane->SetActive(true);
        Steps(1);
        movement->EnterSelectedVehicle(input, true);
        movement->SitInVehicle();
        return input;
    }
    Engine::Vector3 Feet() const { return movement->transform()->position(); }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) rt->Step(1.0 / 60);
    }

    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Foundation::Events::IControllableEventChannel> boarded =
        std::make_unique<Foundation::Events::IControllableEventChannel>();
    std::vector<Game::Control::IControllable*> boardings;
    Game::Core::CharacterMovement* movement = nullptr;
    std::unique_ptr<Foundation::Events::IControllableEventChannel> control =
        std::make_unique<Foundation::Events::IControllableEventChannel>();
    std::unique_ptr<Game::Input::InputReader> reader = std::make_unique<Game::Input::InputReader>();
    Game::Input::InputSystem* system = nullptr;
    Game::Core::PlayerInput* pilotInput = nullptr;
};

}  // namespace PlayerTests
