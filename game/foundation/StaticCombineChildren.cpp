/*
 * Passes its object to the current render system once, on Awake; when there is no render system,
 * nothing is combined.
 */
#include "game/foundation/StaticCombineChildren.h"

#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Foundation {

void StaticCombineChildren::Awake() {
    if (Engine::RenderSystem* system = Engine::RenderSystem::Current()) system->CombineStatic(gameObject());
}

}  // namespace Foundation

AERO_TYPE(Foundation::StaticCombineChildren, "Foundation.StaticCombineChildren", Engine::Component) {}
