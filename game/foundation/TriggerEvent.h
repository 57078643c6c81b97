#pragma once
// What the enter, exit and stay trigger components share: the contact rules and the collider events.
#include "engine/physics/Collider.h"
#include "game/foundation/ColliderEvent.h"
#include "game/foundation/ObjectEvent.h"
#include "game/foundation/SceneObjectColliderEvent.h"

namespace Foundation {

class TriggerEvent : public ObjectEvent {
public:
    void ExecuteOnCallAction() override;

    ColliderEvent OnNotifyC;
    SceneObjectColliderEvent OnNotifyCG;

protected:
    // One contact with `other`; `consumes` marks a consumable component used up by it.
    void Contact(Engine::Collider* other, bool consumes);
};

}  // namespace Foundation
