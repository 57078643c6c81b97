/*
 * Registers the light's fields and type names, and keeps the light in the current RenderSystem
 * from enable to disable. The system found on enabling is remembered, so removal goes to the same
 * one the light was added to.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

// The numbers follow the declaration order of LightType.
AERO_ENUM(LightType, {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});

AERO_TYPE(Engine::Light, "Engine.Light", Engine::Component) {
    t.Field("type", &Light::type);
    t.Field("colour", &Light::colour);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}

Light::~Light() {
    if (system != nullptr) system->Remove(this);
}

Vector3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void Light::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void Light::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
