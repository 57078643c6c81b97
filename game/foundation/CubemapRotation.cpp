/*
 * Turns Euler angles into a matrix and writes it to the material each time the component is
 * enabled. Changing rotation later has no effect until the next enable.
 */
#include "game/foundation/CubemapRotation.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Foundation {

void CubemapRotation::OnEnable() {
    auto* renderer = GetComponent<Engine::MeshRenderer>();
    Engine::Material* material = renderer != nullptr ? renderer->sharedMaterial.Get() : nullptr;
    if (material == nullptr) {
        Engine::Log::Warning("CubemapRotation on '" + GetName() + "' has no renderer with a material", this);
        return;
    }
    // Zero translation and unit scale leave a pure rotation. The material is shared, so other
    // renderers using it get the same matrix.
    material->SetMatrix(Property, Engine::Matrix4x4::TRS(Engine::Vector3::Zero(), Engine::Quaternion::Euler(rotation),
                                                         Engine::Vector3::One()));
}

}  // namespace Foundation

AERO_TYPE(Foundation::CubemapRotation, "Foundation.CubemapRotation", Engine::Component) {
    t.Field("rotation", &Foundation::CubemapRotation::rotation);
}
