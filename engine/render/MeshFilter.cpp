/*
 * Turns a filter's fields into a mesh to draw. sharedMesh returns the assigned mesh, or generates
 * the primitive through the current render system and stores it in mesh, so later calls take the
 * short way out. TerrainMeshAtStep starts from that full mesh and, for a terrain, returns a
 * coarser grid whose sides are bent to match coarser neighbours. Generated meshes belong to the
 * render system; the filter just refers to them.
 */
#include "engine/render/MeshFilter.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/TypeRegistration.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

// The numbers must match the order of PrimitiveType, where None is 0 and Terrain is 6.
AERO_ENUM(PrimitiveType, {{"None", 0}, {"Box", 1}, {"Sphere", 2}, {"Capsule", 3}, {"Cylinder", 4}, {"Plane", 5},
                          {"Terrain", 6}});

AERO_TYPE(Engine::MeshFilter, "Engine.MeshFilter", Engine::Component) {
    t.Field("mesh", &MeshFilter::mesh);
    t.Field("primitive", &MeshFilter::primitive);
    t.Field("size", &MeshFilter::size);
    t.Field("radius", &MeshFilter::radius);
    t.Field("height", &MeshFilter::height);
    t.Field("segments", &MeshFilter::segments);
    t.Field("terrainHeights", &MeshFilter::terrainHeights);
    t.Field("terrainColumns", &MeshFilter::terrainColumns);
    t.Field("terrainRows", &MeshFilter::terrainRows);
    t.Field("terrainPalette", &MeshFilter::terrainPalette);
}

Mesh* MeshFilter::sharedMesh() {
    // Also catches a primitive generated earlier, since the end of this method stores it in mesh.
    // Changing size, radius or segments therefore has no effect while mesh is set.
    if (Mesh* m = mesh.Get()) return m;
    if (primitive == PrimitiveType::None) return nullptr;
    RenderSystem* system = RenderSystem::Current();
    // Nothing is stored here, so a later call tries again once a render system exists.
    if (system == nullptr) return nullptr;
    char key[160];
    Mesh* made = nullptr;
    switch (primitive) {
        case PrimitiveType::Box:
            // The key spells out the parameters that shape the mesh, so filters with equal values
            // share one mesh. A new parameter must go into the key as well, or different shapes
            // would collide.
            std::snprintf(key, sizeof key, "box %g %g %g", size.x, size.y, size.z);
            made = system->SharedMesh(key, [&] { return MeshFactory::Box(size); });
            break;
        case PrimitiveType::Sphere:
            std::snprintf(key, sizeof key, "sphere %g %d", radius, segments);
            // The third argument grows with segments at two thirds the rate: 24 segments give 24 *
            // 2 / 3 + 1 = 17.
            made = system->SharedMesh(key, [&] { return MeshFactory::Sphere(radius, segments, segments * 2 / 3 + 1); });
            break;
        case PrimitiveType::Capsule:
            std::snprintf(key, sizeof key, "capsule %g %g %d", radius, height, segments);
            made = system->SharedMesh(key, [&] { return MeshFactory::Capsule(radius, height, segments); });
            break;
        case PrimitiveType::Cylinder:
            std::snprintf(key, sizeof key, "cylinder %g %g %d", radius, height, segments);
            made = system->SharedMesh(key, [&] { return MeshFactory::Cylinder(radius, height, segments); });
            break;
        case PrimitiveType::Plane:
            std::snprintf(key, sizeof key, "plane %g %g %d", size.x, size.z, segments);
            made = system->SharedMesh(key, [&] { return MeshFactory::Plane(size.x, size.z, segments > 0 ? segments : 1); });
            break;
        case PrimitiveType::Terrain: {
            int columns = terrainColumns, rows = terrainRows;
            // A grid needs two samples each way to form a quad, so anything smaller becomes a 2 by
            // 2 terrain.
            if (columns < 2 || rows < 2) columns = rows = 2;
            // Added without a key, so each terrain filter gets its own full mesh even when the
            // heights are equal.
            made = system->AddMesh(MeshFactory::HeightField(terrainHeights, columns, rows, size, terrainPalette));
            break;
        }
        case PrimitiveType::None: break;
    }
    mesh.Reset(made);
    return made;
}

// Example: 33 columns and 49 rows leave 32 and 48 intervals. Step 32 fails on 48 and is halved to
// 16, which divides both. Zero and negative steps come out as 1.
int MeshFilter::TerrainStep(int step) const {
    if (primitive != PrimitiveType::Terrain || terrainColumns < 2 || terrainRows < 2) return 1;
    // Only steps that land on the last row and column, so the samples stay evenly spaced.
    while (step > 1 && ((terrainColumns - 1) % step != 0 || (terrainRows - 1) % step != 0)) step /= 2;
    return std::max(step, 1);
}

Mesh* MeshFilter::TerrainMeshAtStep(int step) { return TerrainMeshAtStep(step, TerrainEdges{}); }

Mesh* MeshFilter::TerrainMeshAtStep(int step, TerrainEdges edges) {
    Mesh* full = sharedMesh();
    if (primitive != PrimitiveType::Terrain || full == nullptr || mesh.Get() != full) return full;
    step = TerrainStep(step);
    // A side is stitched only to a coarser neighbour whose samples are also samples of this tile's.
    auto stitch = [&](int side) {
        // The neighbour's step is reduced by this tile's grid. With step 4, a side of 8 is kept, a
        // side of 2 becomes 1, and a side of 6 becomes 1 because 6 is no multiple of 4.
        side = TerrainStep(side);
        return side > step && side % step == 0 ? side : 1;
    };
    edges = {stitch(edges.left), stitch(edges.top), stitch(edges.right), stitch(edges.bottom)};
    const bool stitched = edges.left > 1 || edges.top > 1 || edges.right > 1 || edges.bottom > 1;
    // Even at step 1 a new mesh is needed when a side is stitched, because its border heights
    // change.
    if (step <= 1 && !stitched) return full;
    RenderSystem* system = RenderSystem::Current();
    if (system == nullptr) return full;
    char key[128];
    // The instance id keeps terrains apart, and step and edges are the values left after
    // reduction, so requests that reduce to the same grid share one mesh.
    std::snprintf(key, sizeof key, "terrain %lld step %d edges %d %d %d %d", static_cast<long long>(InstanceId()), step,
                  edges.left, edges.top, edges.right, edges.bottom);
    return system->SharedMesh(key, [&] {
        auto sample = [&](int r, int c) {
            size_t i = static_cast<size_t>(r * terrainColumns + c);
            // Samples beyond the end of a short height list count as ground level 0.
            return i < terrainHeights.size() ? terrainHeights[i] : 0.0f;
        };
        // The height at sample i of a side, on the straight line between the neighbour's samples around it.
        auto along = [](int i, int every, int last, auto&& at) {
            if (every <= 1 || i % every == 0) return at(i);
            // Example: sample 5 with a neighbour step of 4 lies between 4 and 8, so t is 0.25 and
            // the height is a quarter of the way from sample 4 to sample 8.
            const int before = i / every * every, after = std::min(before + every, last);
            const float t = static_cast<float>(i - before) / static_cast<float>(after - before);
            return at(before) + (at(after) - at(before)) * t;
        };
        const int lastColumn = terrainColumns - 1, lastRow = terrainRows - 1;
        std::vector<float> heights;
        int columns = 0, rows = 0;
        // TerrainStep made step divide the intervals, so both loops end exactly on the last row
        // and column: 65 samples at step 8 give 9.
        for (int r = 0; r < terrainRows; r += step, ++rows) {
            columns = 0;
            for (int c = 0; c < terrainColumns; c += step, ++columns) {
                float h = sample(r, c);
                if (c == 0 && edges.left > 1) h = along(r, edges.left, lastRow, [&](int i) { return sample(i, 0); });
                else if (c == lastColumn && edges.right > 1)
                    h = along(r, edges.right, lastRow, [&](int i) { return sample(i, lastColumn); });
                // A corner passes through both tests, but its index is a multiple of either side's
                // step, so both yield the plain sample and the order does not matter.
                if (r == 0 && edges.bottom > 1) h = along(c, edges.bottom, lastColumn, [&](int i) { return sample(0, i); });
                else if (r == lastRow && edges.top > 1)
                    h = along(c, edges.top, lastColumn, [&](int i) { return sample(lastRow, i); });
                heights.push_back(h);
            }
        }
        return MeshFactory::HeightField(heights, columns, rows, size, terrainPalette);
    });
}

// Builds the primitive early; the result is kept in mesh.
void MeshFilter::Awake() { sharedMesh(); }

}  // namespace Engine
