#pragma once
// A collider's geometry in its object's local space, before scale: what the world builds a shape from.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

enum class ColliderKind { Box, Sphere, Capsule, Mesh, Terrain, Wheel, Controller };

struct ColliderShape {
    ColliderKind kind = ColliderKind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};  // box size; terrain width, height, length
    float radius = 0;
    float height = 0;
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    bool convex = false;
    const std::vector<Vector3>* vertices = nullptr;
    const std::vector<int>* triangles = nullptr;
    const std::vector<float>* heights = nullptr;
    int resolution = 0;
    uint64_t revision = 0;  // mesh or height data edits

    // Same geometry (data buffers compared by identity, size and revision).
    bool operator==(const ColliderShape& o) const;
    bool operator!=(const ColliderShape& o) const { return !(*this == o); }
};

}  // namespace Engine
