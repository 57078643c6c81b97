#pragma once
// The walking pilot's world that the mission markers stand in, built in code part by part: the globals with
// the connect and control channels, a level flow that has entered the game, the main camera, the on-foot
// screen's root, the free-flight points, the input system, the pilot and a marker's own selection point.
// A test builds the parts in the order its scene needs, its own objects between them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/aircraft/InputReader.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/LevelManager.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/AircraftSelections.h"

namespace TestSupport {

class MarkerWorld : public ::testing::Test {
protected:
    MarkerWorld() {
        Engine::Log::SetStderrEnabled(false);
        NewRuntime();
    }
    ~MarkerWorld() override {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    // A fresh runtime with an empty scene "world" and nothing built.
    void NewRuntime() {
        rt.reset();
        Engine::RuntimeOptions o;
        o.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        for (const char* tag : {"MainCamera", "Player"}) rt->project().tags.insert(tag);
        rt->CreateScene("world");
    }

    Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    Engine::GameObject* Hidden(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* go = Make(name, parent);
        go->SetActive(false);
        return go;
    }
    Engine::Text* Label(const std::string& name, Engine::GameObject* parent) {
        Engine::GameObject* go = Make(name, parent);
        go->AddComponent<Engine::RectTransform>();
        return go->AddComponent<Engine::Text>();
    }
    Engine::Button* MakeButton(const std::string& name, Engine::GameObject* parent) {
        Engine::GameObject* go = Make(name, parent);
        go->AddComponent<Engine::RectTransform>();
        go->AddComponent<Engine::Image>();
        return go->AddComponent<Engine::Button>();
    }

    void BuildGlobals() {
        globals = Make("Globals")->AddComponent<Game::Core::GlobalVariables>();
        globals->OnAircraftConnect = &connect;
        globals->OnControlObjectReceived = &control;
    }
    void BuildLevel() {
        level = Make("Level")->AddComponent<Foundation::LevelManager>();
        for (auto* op : {&level->_environment, &level->_core, &level->_missions, &level->_aircrafts}) {
            *op = std::make_shared<Engine::AsyncOperation>();
            (*op)->SetProgress(1);
        }
        level->hasEnteredGameEver = true;
    }
    void BuildCamera(const Engine::Vector3& at) {
        Engine::GameObject* cameraObject = Make("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<Engine::Camera>();
        camera = cameraObject->transform();
        camera->SetPosition(at);
    }
    // The screen and its root; the popups and briefs under them are each test's.
    void BuildOnFoot() {
        Engine::GameObject* screenObject = Make("On Foot");
        onFoot = screenObject->AddComponent<Game::UI::CharacterControlInterface>();
        onFoot->_interface = Make("Root", screenObject);
    }
    void BuildFreePoints() {
        freePoints = Make("Aircraft Selections");
        freePoints->AddComponent<Game::UI::AircraftSelections>();
    }
    void BuildInput() {
        Engine::GameObject* inputObject = Hidden("Input System");
        input = inputObject->AddComponent<Game::Input::InputSystem>();
        input->_inputReader = reader.get();
        input->OnControlObjectReceived = &control;
        inputObject->SetActive(true);
    }
    void BuildPilot(const Engine::Vector3& at) {
        Engine::GameObject* pilotObject = Hidden("Pilot");
        pilotObject->SetTag("Player");
        pilotObject->transform()->SetPosition(at);
        pilotObject->AddComponent<Engine::CharacterController>();
        pilot = pilotObject->AddComponent<Game::Core::CharacterMovement>();
        pilotInput = pilotObject->AddComponent<Game::Core::PlayerInput>();
        pilotObject->SetActive(true);
    }
    // Once everything built has woken, the pilot's input takes control.
    void PilotTakesControl() {
        rt->Step();
        control.RaiseEvent(pilotInput);
        rt->Step();
    }
    // A marker's own point, hidden until its offer is taken.
    Game::UI::AicraftSelectionSystem* SelectionPoint(const std::string& name) {
        point = Hidden(name)->AddComponent<Game::UI::AicraftSelectionSystem>();
        // As authored for the markers: the point leaves the select-aircraft button to the marker.
        point->shouldEnableAS = false;
        return point;
    }

    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Game::Input::InputReader> reader = std::make_unique<Game::Input::InputReader>();
    Foundation::Events::EventChannel connect;
    Foundation::Events::IControllableEventChannel control;
    Game::Core::GlobalVariables* globals = nullptr;
    Foundation::LevelManager* level = nullptr;
    Engine::Transform* camera = nullptr;
    Game::UI::CharacterControlInterface* onFoot = nullptr;
    Engine::GameObject* freePoints = nullptr;
    Game::Input::InputSystem* input = nullptr;
    Game::Core::CharacterMovement* pilot = nullptr;
    Game::Core::PlayerInput* pilotInput = nullptr;
    Game::UI::AicraftSelectionSystem* point = nullptr;
};

}  // namespace TestSupport
