#include "game/missions/RunwayStart.h"

#include <string>

#include "engine/core/Finds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/foundation/LevelManager.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/MenuInterface.h"

namespace Game::Systems {

void RunwayStart::Start() { StartCoroutine(Run()); }

Engine::Routine RunwayStart::Run() {
    Engine::SceneManager::LoadScene(menuScene, Engine::LoadSceneMode::Additive);
    // The same way in as a player: the main menu's Play once it shows, then the loading screen's continue.
    co_await Engine::WaitUntil([] {
        auto* menu = Game::UI::MenuInterface::FindInstance();
        Engine::GameObject* main = menu != nullptr ? menu->mainMenu.Get() : nullptr;
        return main != nullptr && main->activeInHierarchy();
    });
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) {
        // As the Play button does: the start game call, then the main menu hides.
        menu->PlayGame();
        menu->DeactivateInterface();
    }
    co_await Engine::WaitUntil([] {
        auto* level = Foundation::LevelManager::FindInstance();
        return level == nullptr || level->hasEnteredGameEver;
    });
    if (auto* menu = Game::UI::MenuInterface::FindInstance())
        if (Engine::GameObject* button = menu->continueButton.Get())
            if (auto* press = button->GetComponent<Engine::Button>()) press->Press();

    // The walking pilot is created as the game is entered, a frame or two after the continue press.
    int waited = 0;
    co_await Engine::WaitUntil([&waited] { return Engine::GameObject::FindWithTag("Player") != nullptr || ++waited > 30; });

    Engine::GameObject* aircraft = Engine::GameObject::Find(aircraftName);
    auto* input = aircraft != nullptr ? aircraft->GetComponentInChildren<Game::Control::AircraftInput>() : nullptr;
    if (input == nullptr) {
        Engine::Log::Error("Runway start: no aircraft named " + aircraftName);
        co_return;
    }
    aircraft->transform()->SetPosition(Game::Systems::WorldPositionTeleporter::RunningPosition(runwayPosition));
    aircraft->transform()->SetRotation(runwayRotation);
    if (auto* body = aircraft->GetComponentInChildren<Engine::Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    Game::UI::MissionInterface::Instance()->ingameState = Game::UI::MissionInterface::INGAME_STATE::FREEFLIGHT;
    // The walking pilot boards as from the selection screen, so a lost aircraft gives a new pilot as in play.
    Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player");
    auto* movement = pilot != nullptr ? pilot->GetComponent<Game::Core::CharacterMovement>() : nullptr;
    if (movement != nullptr) movement->EnterSelectedVehicle(input, true);
    else if (auto* channel = controlChannel.Get()) channel->RaiseEvent(input);
    else Engine::Log::Warning("Runway start: no control channel; the aircraft stays unconnected");
    if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance()) cockpit->ActivateInterface();
    Engine::Log::Info("Runway start: " + aircraftName + " on the runway");

    // The trial's two milestones, for the pilot and for headless runs that check the take-off.
    Engine::Ref<Engine::GameObject> flown(aircraft);
    const float groundY = runwayPosition.y;
    auto height = [flown, groundY] {
        Engine::GameObject* go = flown.Get();
        return go != nullptr ? go->transform()->position().y - groundY : 0.0f;
    };
    // Airborne by the flight model's own state, and clear of the runway (not just a bounce).
    co_await Engine::WaitUntil([&] {
        if (!flown) return true;
        auto* physics = flown->GetComponent<Foundation::AircraftPhysics>();
        return physics != nullptr && physics->aircraftState == Foundation::AircraftPhysics::AircraftState::Flying &&
               height() > liftOffHeight;
    });
    if (!flown) co_return;
    float speed = 0;
    if (auto* body = flown->GetComponentInChildren<Engine::Rigidbody>()) speed = body->velocity().Magnitude() * 3.6f;
    Engine::Log::Info("Runway start: lift-off at " + std::to_string(static_cast<int>(speed)) + " km/h");
    co_await Engine::WaitUntil([&] {
        if (!flown) return true;
        auto* body = flown->GetComponentInChildren<Engine::Rigidbody>();
        return height() > climbHeight && body != nullptr && body->velocity().y > 0;
    });
    if (!flown) co_return;
    Engine::Log::Info("Runway start: climbing through " + std::to_string(static_cast<int>(climbHeight)) + " m");
}

}  // namespace Game::Systems

using Game::Systems::RunwayStart;
AERO_TYPE(Game::Systems::RunwayStart, "Game.Systems.RunwayStart", Engine::Component) {
    t.Field("menuScene", &RunwayStart::menuScene);
    t.Field("aircraftName", &RunwayStart::aircraftName);
    t.Field("runwayPosition", &RunwayStart::runwayPosition);
    t.Field("runwayRotation", &RunwayStart::runwayRotation);
    t.Field("controlChannel", &RunwayStart::controlChannel);
    t.Field("liftOffHeight", &RunwayStart::liftOffHeight);
    t.Field("climbHeight", &RunwayStart::climbHeight);
}
