/*
 * Hands its object to the shared container, if there is one, then destroys just this component,
 * whose work is done.
 */
#include "game/foundation/StreamableObject.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/StreamableObjectContainer.h"

namespace Foundation {

void StreamableObject::Awake() {
    if (auto* container = StreamableObjectContainer::Instance()) container->AddObject(gameObject());
    Destroy(this);
}

}  // namespace Foundation

AERO_TYPE(Foundation::StreamableObject, "Foundation.StreamableObject", Engine::Component) {}
