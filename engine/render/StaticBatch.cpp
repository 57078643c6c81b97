/*
 * Decides whether a member may still be drawn from its batch's merged mesh.
 */
#include "engine/render/StaticBatch.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

bool StaticBatch::Holds(const Member& member) const {
    const MeshRenderer* r = member.renderer.Get();
    if (r == nullptr || !root) return false;
    const Mesh* m = r->mesh();
    // The version is compared as well as the pointer, because a mesh edited in place keeps its
    // address.
    return m == member.source && m->version() == member.sourceVersion && r->drawnMaterial() == material &&
           r->colour == colour && r->gameObject()->layer() == layer;
}

}  // namespace Engine
