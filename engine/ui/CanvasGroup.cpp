/*
 * Combines the groups on an object and its ancestors into one effect: alphas multiply, so 0.5
 * inside 0.5 gives 0.25, while one false flag anywhere switches that ability off. A null object
 * gets the neutral default.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

CanvasGroup::Effect CanvasGroup::For(const GameObject* object) {
    Effect e;
    for (const GameObject* go = object; go != nullptr; go = go->ParentObject()) {
        bool stop = false;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            // A disabled group neither contributes nor stops the walk.
            if (!g->enabled()) continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so the other groups on the same object still count.
        if (stop) break;
    }
    return e;
}

}  // namespace Engine

AERO_TYPE(Engine::CanvasGroup, "Engine.CanvasGroup", Engine::Component) {
    t.Field("alpha", &Engine::CanvasGroup::alpha);
    t.Field("interactable", &Engine::CanvasGroup::interactable);
    t.Field("blocksRaycasts", &Engine::CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &Engine::CanvasGroup::ignoreParentGroups);
}
