/*
 * Turns a square grid of height samples into a surface that can be sampled, bounded and handed on
 * as a collision shape. Sampling goes from world to local space, reads the grid there and comes
 * back through the transform. SetHeights replaces the grid and raises the revision, which Shape
 * passes on beside a pointer to the samples.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

void TerrainCollider::SetHeights(int samplesPerSide, std::vector<float> values) {
    resolution = samplesPerSide;
    heights = std::move(values);
    // The address of heights stays the same when its contents are replaced, so this number is what
    // marks the change.
    ++revision;
}

float TerrainCollider::SampleHeight(const Vector3& worldPosition) const {
    // Without a full grid the result is world height 0, not the object's own height.
    if (resolution < 2 || heights.size() < static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) return 0;
    Vector3 local = transform()->InverseTransformPoint(worldPosition);
    float cells = static_cast<float>(resolution - 1);
    float gx = Mathf::Clamp(local.x / size.x * cells, 0.0f, cells);
    float gz = Mathf::Clamp(local.z / size.z * cells, 0.0f, cells);
    // Stopping at resolution - 2 leaves a neighbour at ix + 1 on the far edge: with 3 samples over
    // width 100, x = 100 gives gx 2, ix 1, fx 1, which is the last sample.
    int ix = std::min(static_cast<int>(gx), resolution - 2);
    int iz = std::min(static_cast<int>(gz), resolution - 2);
    float fx = gx - ix, fz = gz - iz;
    auto h = [&](int x, int z) { return heights[static_cast<size_t>(z) * resolution + x]; };
    float top = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * fx;
    float bottom = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * fx;
    float localHeight = (top + (bottom - top) * fz) * size.y;
    return transform()->TransformPoint(Vector3{local.x, localHeight, local.z}).y;
}

Bounds TerrainCollider::bounds() const {
    float lo = 0, hi = 0;
    if (!heights.empty()) {
        auto [mn, mx] = std::minmax_element(heights.begin(), heights.end());
        lo = *mn * size.y;
        hi = *mx * size.y;
    }
    // Starts from a point of the terrain, since a box begun at the world origin would stretch to
    // include it.
    Bounds box{transform()->TransformPoint(Vector3{0, lo, 0}), Vector3::Zero()};
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{(i & 1) ? size.x : 0.0f, (i & 2) ? hi : lo, (i & 4) ? size.z : 0.0f};
        box.Encapsulate(transform()->TransformPoint(corner));
    }
    return box;
}

Vector3 TerrainCollider::ClosestPoint(const Vector3& position) const {
    Bounds box = bounds();
    Vector3 p = box.ClosestPoint(position);
    return {p.x, SampleHeight(p), p.z};
}

ColliderShape TerrainCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Terrain;
    s.size = size;
    // Borrowed, not copied: valid only while this collider lives.
    s.heights = &heights;
    s.resolution = resolution;
    s.revision = revision;
    return s;
}

std::string TerrainCollider::Problem() const {
    // Tested first, since a negative resolution would wrap in the size_t product below.
    if (resolution < 2) return "its height grid needs at least 2 samples per side";
    if (heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        return "it has " + std::to_string(heights.size()) + " heights for a grid of " + std::to_string(resolution) + "²";
    if (!size.IsFinite() || !(size.x > 0) || !(size.z > 0)) return "its size is not positive";
    for (float h : heights)
        if (!std::isfinite(h)) return "a height is not a finite number";
    return {};
}

}  // namespace Engine

AERO_TYPE(Engine::TerrainCollider, "Engine.TerrainCollider", Engine::Collider) {
    t.Field("heights", &Engine::TerrainCollider::heights);
    t.Field("resolution", &Engine::TerrainCollider::resolution);
    t.Field("size", &Engine::TerrainCollider::size);
}
