#include "engine/render/MeshFilter.h"

#include <cstdio>

#include "engine/core/TypeRegistration.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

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
    if (Mesh* m = mesh.Get()) return m;
    if (primitive == PrimitiveType::None) return nullptr;
    RenderSystem* system = RenderSystem::Current();
    if (system == nullptr) return nullptr;
    char key[160];
    Mesh* made = nullptr;
    switch (primitive) {
        case PrimitiveType::Box:
            std::snprintf(key, sizeof key, "box %g %g %g", size.x, size.y, size.z);
            made = system->SharedMesh(key, [&] { return MeshFactory::Box(size); });
            break;
        case PrimitiveType::Sphere:
            std::snprintf(key, sizeof key, "sphere %g %d", radius, segments);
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
            if (columns < 2 || rows < 2) columns = rows = 2;
            made = system->AddMesh(MeshFactory::HeightField(terrainHeights, columns, rows, size, terrainPalette));
            break;
        }
        case PrimitiveType::None: break;
    }
    mesh.Reset(made);
    return made;
}

Mesh* MeshFilter::TerrainMeshAtStep(int step) {
    Mesh* full = sharedMesh();
    if (step <= 1 || primitive != PrimitiveType::Terrain || full == nullptr || mesh.Get() != full) return full;
    RenderSystem* system = RenderSystem::Current();
    if (system == nullptr || terrainColumns < 2 || terrainRows < 2) return full;
    // Only steps that land on the last row and column, so the samples stay evenly spaced.
    while (step > 1 && ((terrainColumns - 1) % step != 0 || (terrainRows - 1) % step != 0)) step /= 2;
    if (step <= 1) return full;
    char key[96];
    std::snprintf(key, sizeof key, "terrain %lld step %d", static_cast<long long>(InstanceId()), step);
    return system->SharedMesh(key, [&] {
        auto picks = [&](int count) {
            std::vector<int> at;
            for (int i = 0; i < count; i += step) at.push_back(i);
            return at;
        };
        const std::vector<int> cols = picks(terrainColumns), rows = picks(terrainRows);
        std::vector<float> heights;
        heights.reserve(cols.size() * rows.size());
        for (int r : rows)
            for (int c : cols) {
                size_t i = static_cast<size_t>(r * terrainColumns + c);
                heights.push_back(i < terrainHeights.size() ? terrainHeights[i] : 0.0f);
            }
        return MeshFactory::HeightField(heights, static_cast<int>(cols.size()), static_cast<int>(rows.size()), size,
                                        terrainPalette);
    });
}

void MeshFilter::Awake() { sharedMesh(); }

}  // namespace Engine
