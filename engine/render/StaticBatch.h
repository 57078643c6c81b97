#pragma once
// Renderers below one root that share a look, merged into one mesh in the root's space. Each member keeps its
// own culling; a camera draws the index ranges of the members it keeps in one call. Members stay where they
// were when combined (relative to the root); the root itself may move.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/render/Mesh.h"

namespace Engine {

class GameObject;
class Material;
class MeshRenderer;

class StaticBatch {
public:
    struct Member {
        Ref<MeshRenderer> renderer;
        // The member's triangles in the merged index list.
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        // What it drew when combined: a different mesh or version leaves the batch.
        const Mesh* source = nullptr;
        uint64_t sourceVersion = 0;
    };

    Ref<GameObject> root;
    // The material the members drew when combined (may be none); one who draws another leaves the batch.
    const Material* material = nullptr;
    Colour colour = Colour::White();
    int layer = 0;
    Mesh mesh;
    std::vector<Member> members;

    // Whether the member still draws as it did when combined, so the merged mesh shows it truly.
    bool Holds(const Member& member) const;
};

}  // namespace Engine
