#include "game/player/CharacterMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/CharacterController.h"
#include "game/foundation/IControllable.h"
#include "game/missions/MissionInterface.h"

namespace Game::Core {

namespace {
Game::Control::IControllable* AsControllable(Engine::Component* c) { return dynamic_cast<Game::Control::IControllable*>(c); }
}  // namespace

void CharacterMovement::SetControllerEnabled(bool on) {
    if (auto* controller = GetComponent<Engine::CharacterController>()) controller->SetEnabled(on);
}

void CharacterMovement::EnterClosestVehicle() {
    Game::Control::IControllable* vehicle = AsControllable(targetVehicle.Get());
    if (vehicle == nullptr || isInVehicle || !vehicle->IsUnlocked()) return;
    EnterVehicle();
}

void CharacterMovement::EnterVehicle() {
    isInVehicle = true;
    if (OnVehicleEnter) OnVehicleEnter->RaiseEvent(AsControllable(targetVehicle.Get()));
}

void CharacterMovement::SitInVehicle() {
    Engine::Component* vehicle = targetVehicle.Get();
    if (vehicle == nullptr) return;
    SetControllerEnabled(false);
    Engine::Transform* seat = vehicle->transform()->Find("Sit");
    if (seat == nullptr) seat = vehicle->transform();
    transform()->SetPositionAndRotation(seat->position(), seat->rotation());
    transform()->SetParent(vehicle->transform());
    boardedVehicle.Reset(vehicle->gameObject());
}

void CharacterMovement::ExitVehicle() {
    if (!isInVehicle) return;
    isInVehicle = false;
    if (auto* mission = Game::UI::MissionInterface::FindInstance())
        mission->ingameState = Game::UI::MissionInterface::INGAME_STATE::ON_FOOT;
    // Front-left of the vehicle, clear of its body.
    if (Engine::GameObject* vehicle = boardedVehicle.Get()) {
        Engine::Transform* v = vehicle->transform();
        Engine::Vector3 side = v->forward() - v->right();
        if (side.Magnitude() > 1e-5f) side = side / side.Magnitude();
        transform()->SetPosition(v->position() + side * 3.0f);
    }
    transform()->SetRotation(Engine::Quaternion::Identity());
    transform()->SetParent(nullptr);
    if (Engine::GameObject* core = Engine::GameObject::Find("S_Core")) transform()->SetParent(core->transform());
    SetControllerEnabled(true);
    boardedVehicle.Reset();
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::CharacterMovement, "Game.Core.CharacterMovement", Engine::Component) {
    using M = Game::Core::CharacterMovement;
    t.Field("targetVehicle", &M::targetVehicle);
    t.Field("OnVehicleEnter", &M::OnVehicleEnter);
    t.Operation("EnterClosestVehicle", &M::EnterClosestVehicle);
    t.Operation("ExitVehicle", &M::ExitVehicle);
}
