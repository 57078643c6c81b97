/*
 * Registers its object with the render system while enabled and answers what to draw: mesh,
 * material and world box. The mesh comes from the MeshFilter beside it, and the material from a
 * private copy if one was made. The render system sets the visible flag during culling.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::MeshRenderer, "Engine.MeshRenderer", Engine::Component) {
    t.Field("material", &MeshRenderer::sharedMaterial);
    t.Field("colour", &MeshRenderer::colour);
}

MeshRenderer::~MeshRenderer() {
    if (system != nullptr) system->Remove(this);
}

// Asking is enough to create the copy, and drawnMaterial prefers it from then on. Use
// drawnMaterial to look without copying.
Material* MeshRenderer::material() {
    if (!instance) {
        if (const Material* shared = sharedMaterial.Get()) {
            instance = shared->Clone();
        } else {
            instance = std::make_unique<Material>();
            instance->SetName(gameObject()->GetName() + " (Instance)");
        }
    }
    return instance.get();
}

void MeshRenderer::SetMaterial(Material* value) {
    // The private copy would otherwise hide the new shared material.
    instance.reset();
    sharedMaterial.Reset(value);
}

const Material* MeshRenderer::drawnMaterial() const {
    if (instance) return instance.get();
    return sharedMaterial.Get();
}

Mesh* MeshRenderer::mesh() const {
    MeshFilter* filter = GetComponent<MeshFilter>();
    return filter != nullptr ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    Matrix4x4 world = transform()->localToWorldMatrix();
    if (m == nullptr) return Bounds{world.GetPosition(), Vector3::Zero()};
    const Bounds& local = m->bounds();
    Vector3 centre = world.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    Vector3 extents;
    // Absolute values give the axis-aligned box around the turned one: unit extents turned 45
    // degrees about y reach 0.71 + 0.71 = 1.41 along x.
    for (int row = 0; row < 3; ++row)
        extents[row] = std::fabs(world(row, 0)) * e.x + std::fabs(world(row, 1)) * e.y + std::fabs(world(row, 2)) * e.z;
    return Bounds{centre, extents};
}

void MeshRenderer::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void MeshRenderer::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void MeshRenderer::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
    // Cleared after Remove, so the next culling pass skips the entry Remove may have queued and
    // sends no message.
    visible = false;
}

}  // namespace Engine
