/*
 * Answers mission questions about whatever the player controls, asking the input system afresh on
 * each call. IsAircraft and Speed build on Object, so they give false and 0 when nothing is
 * controlled.
 */
#include "game/missions/ControlledVehicle.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/aircraft/InputSystem.h"
#include "game/missions/Mission.h"

namespace Game::Systems::Missions {

Engine::GameObject* ControlledVehicle::Object() {
    auto* system = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* controlled = system != nullptr ? system->controlObject() : nullptr;
    return controlled != nullptr ? controlled->self() : nullptr;
}

bool ControlledVehicle::IsAircraft() {
    Engine::GameObject* object = Object();
    // Any controlled object without the player tag counts as an aircraft.
    return object != nullptr && !object->CompareTag(Mission::playerTag);
}

float ControlledVehicle::Speed() {
    Engine::GameObject* object = Object();
    auto* body = object != nullptr ? object->GetComponentInParent<Engine::Rigidbody>() : nullptr;
    // The full length of the velocity, climb and descent included.
    return body != nullptr ? body->velocity().Magnitude() : 0;
}

}  // namespace Game::Systems::Missions
