/*
 * Registers the flare's fields, keeps it in the current RenderSystem while it is enabled, and
 * works out where its source appears from a given eye.
 */
#include "engine/render/LensFlare.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::LensFlare, "Engine.LensFlare", Engine::Component) {
    t.Field("brightness", &LensFlare::brightness);
    t.Field("colour", &LensFlare::colour);
    t.Field("fadeSpeed", &LensFlare::fadeSpeed);
    t.Field("directional", &LensFlare::directional);
}

// A directional source lies against the object's forward axis: eye (0, 0, 0), forward (0, -1, 0)
// and distance 100 give (0, 100, 0).
Vector3 LensFlare::SourceSeenFrom(const Vector3& eye, float distance) const {
    return directional ? eye - transform()->forward() * distance : transform()->position();
}

LensFlare::~LensFlare() {
    if (system != nullptr) system->Remove(this);
}

void LensFlare::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void LensFlare::OnDisable() {
    if (system != nullptr) system->Remove(this);
    // Enabled again, it shows at once as it stands then, as when first seen.
    sights.clear();
}

void LensFlare::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
