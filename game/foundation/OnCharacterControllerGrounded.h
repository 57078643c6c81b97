#pragma once
// Fires its scene events each time the sibling walking-character controller lands.
#include "engine/core/Ref.h"
#include "engine/physics/CharacterController.h"
#include "game/foundation/ObjectEvent.h"

namespace Foundation {

class OnCharacterControllerGrounded : public ObjectEvent {
public:
    // Takes the controller and its state as it stands; no call action is attached.
    void Start() override;
    void Update() override;

    Engine::Ref<Engine::CharacterController> character;
    bool isGrounded = false;
};

}  // namespace Foundation
