#include "game/foundation/StaticCombineChildren.h"

#include "engine/core/TypeRegistration.h"
#include "engine/render/MeshRenderer.h"

namespace Foundation {

void StaticCombineChildren::Awake() {
    for (Engine::MeshRenderer* renderer : GetComponentsInChildren<Engine::MeshRenderer>()) renderer->staticBatchRoot = gameObject();
}

}  // namespace Foundation

AERO_TYPE(Foundation::StaticCombineChildren, "Foundation.StaticCombineChildren", Engine::Component) {}
