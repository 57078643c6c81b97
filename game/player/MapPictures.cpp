/*
 * Start collects the terrain meshes and the water, has Draw paint them twice with different sea
 * levels, and passes the names of the two textures to Map. Draw walks the pixels and turns each
 * into a true world point by the reverse of Map::MapPoint, so a spot on the picture and the
 * pilot's scroll offset agree. Field::Sample answers for one terrain at that point, and the
 * highest terrain wins. Heights are compared as true heights throughout, whatever the floating
 * origin's shift.
 */
#include "game/player/MapPictures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Finds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/WorldPositionTeleporter.h"

namespace Game::Core {

using Engine::Colour;
using Engine::Vector3;

namespace {

// One height field as the picture samples it: its generated mesh's heights and ground colours on a grid.
struct Field {
    Engine::Matrix4x4 toLocal;
    Engine::Matrix4x4 toWorld;
    const Engine::Mesh* mesh = nullptr;
    // At least two each way, so that there is always one cell to interpolate in.
    int columns = 2, rows = 2;
    Vector3 size;

    // Height (true world) and ground colour at a true point; false outside the field.
    bool Sample(float x, float z, float& height, Colour& colour) const {
        // The field's matrices belong to the running, shifted scene, so the true point is shifted
        // before it is made local.
        const Vector3 running = Game::Systems::WorldPositionTeleporter::RunningPosition({x, 0, z});
        const Vector3 local = toLocal.MultiplyPoint3x4(running);
        // The field's local origin is its corner, and the edges themselves count as inside.
        if (local.x < 0 || local.z < 0 || local.x > size.x || local.z > size.z) return false;
        const float fc = local.x / size.x * static_cast<float>(columns - 1);
        const float fr = local.z / size.z * static_cast<float>(rows - 1);
        // On the far edge the point falls into the last cell instead of starting one past it. With
        // 5 columns and local.x = size.x, fc is 4, c is held at 3 and tx becomes 1, which reads
        // column 4.
        const int c = std::min(static_cast<int>(fc), columns - 2);
        const int r = std::min(static_cast<int>(fr), rows - 2);
        const float tx = fc - static_cast<float>(c), tz = fr - static_cast<float>(r);
        auto at = [&](int cc, int rr) { return static_cast<size_t>(rr * columns + cc); };
        const size_t i00 = at(c, r), i10 = at(c + 1, r), i01 = at(c, r + 1), i11 = at(c + 1, r + 1);
        // Bilinear blend: along x on both rows of the cell, then between the rows.
        auto mix = [&](float a, float b, float cc, float d) { return (a * (1 - tx) + b * tx) * (1 - tz) + (cc * (1 - tx) + d * tx) * tz; };
        const auto& v = mesh->vertices;
        const float y = mix(v[i00].y, v[i10].y, v[i01].y, v[i11].y);
        // Back to true height, so that fields can be compared with each other and with the sea
        // level.
        height = Game::Systems::WorldPositionTeleporter::TruePosition(toWorld.MultiplyPoint3x4({local.x, y, local.z})).y;
        const auto& k = mesh->colours;
        colour = Colour::LerpUnclamped(Colour::LerpUnclamped(k[i00], k[i10], tx), Colour::LerpUnclamped(k[i01], k[i11], tx), tz);
        return true;
    }
};

// The clamp comes before the cast so that a colour outside 0 to 1 cannot wrap around. 0.5 becomes
// 127.5 and rounds to 128.
unsigned char Byte(float value) { return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

}  // namespace

// Returns four bytes per pixel: red, green, blue and full alpha. The filters must not be null.
std::string MapPictures::Draw(const std::vector<Engine::MeshFilter*>& terrains, float seaLevel, const Colour& sea) const {
    std::vector<Field> fields;
    for (Engine::MeshFilter* filter : terrains) {
        Engine::Mesh* mesh = filter->sharedMesh();
        // Sample reads colours by vertex index, so a mesh needs exactly one for each vertex.
        if (mesh == nullptr || mesh->colours.size() != mesh->vertices.size()) continue;
        Field f;
        f.toLocal = filter->transform()->worldToLocalMatrix();
        f.toWorld = filter->transform()->localToWorldMatrix();
        f.mesh = mesh;
        f.columns = std::max(filter->terrainColumns, 2);
        f.rows = std::max(filter->terrainRows, 2);
        f.size = filter->size;
        // The grid index is only valid if the vertices fill columns times rows exactly.
        if (mesh->vertices.size() != static_cast<size_t>(f.columns * f.rows)) continue;
        fields.push_back(f);
    }
    // Start limits the size the same way, so the pixels fit the texture they are set on.
    const int n = std::max(resolution, 1);
    const Vector3 corner = map ? map->lowerLeftCorner : Vector3{6535.442f, 0, 6535.442f};
    const float side = 2 * corner.x;
    std::string pixels(static_cast<size_t>(n) * n * 4, '\0');
    for (int row = 0; row < n; ++row) {
        // The picture's bottom edge is the corner's z, its left edge the corner's x (u = v = 0 there).
        const float v = -(static_cast<float>(n - 1 - row) + 0.5f) / static_cast<float>(n);
        // The half in v samples the middle of a pixel. With n = 4 the bottom row has v = -0.125,
        // which for the default corner is z = 4901.58, and the top row has v = -0.875.
        const float z = corner.z + v * side;
        for (int column = 0; column < n; ++column) {
            const float u = -(static_cast<float>(column) + 0.5f) / static_cast<float>(n);
            const float x = corner.x + u * side;
            Colour colour = deepSeaColour;
            // Lower than any real ground, so a point outside all fields counts as very deep water.
            float best = -1e30f;
            for (const Field& f : fields) {
                float height;
                Colour ground;
                // Where fields overlap the higher ground shows; at equal height the earlier one
                // stays.
                if (f.Sample(x, z, height, ground) && height > best) {
                    best = height;
                    colour = ground;
                }
            }
            if (best < seaLevel) {
                // Shallow water shows the ground through it; open sea darkens with depth.
                const float depth = seaLevel - best;
                // At depth 0 the ground keeps a share of 0.45, at 6 it keeps 0.225, and at 12
                // none. From there the sea darkens: halfway at 32, fully from 52 on.
                colour = depth < 12 ? Colour::LerpUnclamped(sea, colour, 0.45f * (1 - depth / 12)) : Colour::Lerp(sea, deepSeaColour, (depth - 12) / 40);
            }
            const size_t at = (static_cast<size_t>(row) * n + column) * 4;
            pixels[at] = static_cast<char>(Byte(colour.r));
            pixels[at + 1] = static_cast<char>(Byte(colour.g));
            pixels[at + 2] = static_cast<char>(Byte(colour.b));
            pixels[at + 3] = static_cast<char>(255);
        }
    }
    return pixels;
}

void MapPictures::Start() {
    Map* target = map.Get();
    if (target == nullptr) {
        Engine::Log::Warning("MapPictures: no map to draw for", this);
        return;
    }
    std::vector<Engine::MeshFilter*> terrains;
    for (Engine::MeshFilter* filter : Engine::FindObjectsOfType<Engine::MeshFilter>())
        if (filter->primitive == Engine::PrimitiveType::Terrain) terrains.push_back(filter);
    // Used when no water object is found; seaColour stands in for its colour then.
    float seaLevel = 0;
    Colour sea = seaColour;
    if (Engine::GameObject* water = Engine::GameObject::FindWithTag("Water")) {
        seaLevel = Game::Systems::WorldPositionTeleporter::TruePosition(water->transform()->position()).y;
        if (auto* renderer = water->GetComponent<Engine::MeshRenderer>()) sea = renderer->colour;
    }
    if (terrains.empty()) Engine::Log::Warning("MapPictures: no height field is loaded; the pictures show only sea", this);
    // Must be read before the names are replaced below, or a flooded world would fall back to the
    // regular picture. The test for empty keeps an unset sprite from matching an unset name.
    const bool showingFlooded = target->map && !target->floodedMap.empty() && target->map->sprite == target->floodedMap;
    const int n = std::max(resolution, 1);
    regular = std::make_unique<Engine::Texture2D>(n, n);
    regular->SetPixels(Draw(terrains, seaLevel, sea));
    flooded = std::make_unique<Engine::Texture2D>(n, n);
    flooded->SetPixels(Draw(terrains, floodedSeaLevel, sea));
    // Map receives only names, so the textures stay owned here. ChangeMap comes last because it
    // copies one of these names into the image.
    target->regularMap = regular->name();
    target->floodedMap = flooded->name();
    target->ChangeMap(showingFlooded);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::MapPictures, "Game.Core.MapPictures", Engine::Component) {
    using P = Game::Core::MapPictures;
    t.Field("map", &P::map);
    t.Field("resolution", &P::resolution);
    t.Field("floodedSeaLevel", &P::floodedSeaLevel);
    t.Field("seaColour", &P::seaColour);
    t.Field("deepSeaColour", &P::deepSeaColour);
}
