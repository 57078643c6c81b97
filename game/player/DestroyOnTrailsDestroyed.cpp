/*
 * Collects the trail renderers among its children and destroys its own object in the first Update
 * that finds none of them alive.
 */
#include "game/player/DestroyOnTrailsDestroyed.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"

void DestroyOnTrailsDestroyed::Awake() { FindTrails(); }

void DestroyOnTrailsDestroyed::FindTrails() {
    trails.clear();
    for (Engine::TrailRenderer* trail : GetComponentsInChildren<Engine::TrailRenderer>()) trails.emplace_back(trail);
}

void DestroyOnTrailsDestroyed::Update() {
    if (continousRefresh) FindTrails();
    // An empty list also counts as finished, so an object without trails goes at its first Update.
    if (std::any_of(trails.begin(), trails.end(), [](const auto& trail) { return static_cast<bool>(trail); })) return;
    Destroy(gameObject());
}

AERO_TYPE(DestroyOnTrailsDestroyed, "DestroyOnTrailsDestroyed", Engine::Component) {
    t.Field("continousRefresh", &DestroyOnTrailsDestroyed::continousRefresh);
    t.Field("trails", &DestroyOnTrailsDestroyed::trails);
}
