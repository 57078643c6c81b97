/*
 * Compares the controller's grounded state with the one remembered from the last frame and fires
 * both events when it turns from airborne to grounded. Start must record the first state before
 * Update compares anything.
 */
#include "game/foundation/OnCharacterControllerGrounded.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void OnCharacterControllerGrounded::Start() {
    character = GetComponent<Engine::CharacterController>();
    // Standing on the ground at start is not a landing.
    if (character) isGrounded = character->isGrounded();
}

void OnCharacterControllerGrounded::Update() {
    Engine::CharacterController* controller = character.Get();
    if (controller == nullptr) return;
    if (!controller->isGrounded()) {
        // Leaving the ground arms the next landing.
        isGrounded = false;
        return;
    }
    if (isGrounded) return;
    // Set before the events, so the following grounded frames stay silent.
    isGrounded = true;
    OnNotify.Invoke();
    OnNotifyG.Invoke(gameObject());
}

}  // namespace Foundation

AERO_TYPE(Foundation::OnCharacterControllerGrounded, "Foundation.OnCharacterControllerGrounded", Foundation::ObjectEvent) {
    t.Field("character", &Foundation::OnCharacterControllerGrounded::character);
    t.Field("isGrounded", &Foundation::OnCharacterControllerGrounded::isGrounded);
}
