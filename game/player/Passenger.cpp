/*
 * Reacts to the first touch of an object on the vehicle layer by stopping the character, then
 * hides it, raises the event and destroys it at the end of that frame.
 */
#include "game/player/Passenger.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/ControllerHit.h"
#include "game/player/CharacterMovement.h"

namespace Game::Core {

void Passenger::OnControllerColliderHit(const Engine::ControllerHit& hit) {
    if (boarded) return;
    Engine::GameObject* touched = hit.gameObject();
    const int layer = Engine::LayerMask::NameToLayer(vehicleLayer);
    if (touched == nullptr || layer < 0 || touched->layer() != layer) return;
    boarded = true;
    if (auto* movement = GetComponent<CharacterMovement>()) {
        // Clears the last walking direction before the mover is switched off.
        movement->SetDirection(Engine::Vector3::Zero());
        movement->SetEnabled(false);
    }
    StartCoroutine(Board());
}

Engine::Routine Passenger::Board() {
    co_await Engine::WaitForEndOfFrame{};
    // Hidden first, so listeners already find the character gone; destroyed last, because the
    // event belongs to this component.
    gameObject()->SetActive(false);
    OnEnteredAirplane.Invoke();
    Engine::Object::Destroy(gameObject());
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::Passenger, "Game.Core.Passenger", Engine::Component) {
    t.Field("OnEnteredAirplane", &Game::Core::Passenger::OnEnteredAirplane);
}
