/*
 * Registers the decal's fields, adds it to the current RenderSystem while it is enabled, and sizes
 * its bounding sphere. Disabling keeps the system pointer, so destroying the decal afterwards
 * calls Remove again.
 */
#include "engine/render/Decal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::Decal, "Engine.Decal", Engine::Component) {
    t.Field("size", &Decal::size);
    t.Field("colour", &Decal::colour);
}

Decal::~Decal() {
    if (system != nullptr) system->Remove(this);
}

// Half the diagonal of the scaled patch: size (3, 4) at scale 1 gives 2.5.
float Decal::BoundingRadius() const {
    Vector3 scale = transform()->lossyScale();
    float x = size.x * std::fabs(scale.x), z = size.y * std::fabs(scale.z);
    return 0.5f * std::sqrt(x * x + z * z);
}

void Decal::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void Decal::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void Decal::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
