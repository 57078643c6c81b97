/*
 * Builds primitive meshes from vertex grids, fans and quads. Each shape adds vertices with their
 * normals before the triangles that use them, because the winding is chosen from an outward
 * direction. Sphere, capsule and the cylinder wall are outlines spun around the y axis by Lathe;
 * the cylinder ends are discs; plane and terrain are grids. Finish comes last, filling in white
 * colours where none were given and computing the bounds.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {
namespace {

// Appends a triangle whose front faces `outward` (winding fixed by the normal, never by hand).
void AddTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
    Vector3 n = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    if (n.SqrMagnitude() < 1e-14f) return;  // degenerate (pole) triangles add nothing
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Grows three arrays together so that one index fits them all; colours are left to Finish or the
// caller.
uint32_t AddVertex(Mesh& mesh, const Vector3& p, const Vector3& n, const Vector2& uv) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.uv.push_back(uv);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// Grid of quads over (columns + 1) x (rows + 1) vertices starting at `first`.
void AddGrid(Mesh& mesh, uint32_t first, int columns, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Vertices are stored row by row: with 2 columns and first = 0, the quad at r = 1, c =
            // 0 has corners 3, 4, 6 and 7.
            uint32_t i0 = first + static_cast<uint32_t>(r * (columns + 1) + c);
            uint32_t i1 = i0 + 1;
            uint32_t i2 = i0 + static_cast<uint32_t>(columns + 1);
            uint32_t i3 = i2 + 1;
            Vector3 out0 = mesh.normals[i0] + mesh.normals[i1] + mesh.normals[i3];
            Vector3 out1 = mesh.normals[i0] + mesh.normals[i3] + mesh.normals[i2];
            AddTriangle(mesh, i0, i1, i3, out0);
            AddTriangle(mesh, i0, i3, i2, out1);
        }
}

// One point of an outline in the plane of radius and height, which Lathe turns into a ring. The
// normal is given as its outward and upward parts, and v is the texture coordinate.
struct ProfilePoint {
    float radius, y, normalRadial, normalY, v;
};

// Surface of revolution about the y axis.
void Lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            // s = 0 and s = segments land on the same place but are separate vertices, with u = 0
            // and u = 1, so the texture doesn't run backwards across the seam.
            float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(angle), sz = std::sin(angle);
            Vector3 n = Vector3{cx * p.normalRadial, p.normalY, sz * p.normalRadial}.Normalized();
            AddVertex(mesh, {cx * p.radius, p.y, sz * p.radius}, n, {static_cast<float>(s) / segments, p.v});
        }
    AddGrid(mesh, first, segments, static_cast<int>(profile.size()) - 1);
}

// A fan around a centre vertex, facing along ny (1 or -1). Its rim vertices are its own, which
// keeps the edge to the cylinder wall sharp.
void Disc(Mesh& mesh, float radius, float y, float ny, int segments) {
    uint32_t centre = AddVertex(mesh, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(mesh, {std::cos(angle) * radius, y, std::sin(angle) * radius}, {0, ny, 0},
                  {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int s = 0; s < segments; ++s)
        AddTriangle(mesh, centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s + 1), {0, ny, 0});
}

}  // namespace

std::unique_ptr<Mesh> MeshFactory::Box(const Vector3& size) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Box");
    Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // Corners aren't shared between faces, so each face keeps its flat normal: 6 faces of
            // 4 give 24 vertices.
            Vector3 n = axes[axis] * sign;
            Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
            for (int corner = 0; corner < 4; ++corner) {
                // The corners go around the face as (-1, -1), (1, -1), (1, 1), (-1, 1), so the two
                // triangles below share the diagonal from first to first + 2.
                float su = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
                float sv = (corner >= 2) ? 1.0f : -1.0f;
                Vector3 p = n + u * su + v * sv;
                AddVertex(*mesh, Vector3::Scale(p, h), n, {su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
            }
            AddTriangle(*mesh, first, first + 1, first + 2, n);
            AddTriangle(*mesh, first, first + 2, first + 3, n);
        }
    mesh->Finish();
    return mesh;
}

std::unique_ptr<Mesh> MeshFactory::Sphere(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Sphere");
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Runs from the bottom pole to the top one: with 2 rings, phi is -90, 0 and 90 degrees,
        // held in radians.
        float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings) - Mathf::PI * 0.5f;
        profile.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi),
                           static_cast<float>(r) / rings});
    }
    Lathe(*mesh, profile, segments);
    mesh->Finish();
    return mesh;
}

std::unique_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Keeps half from going negative, which would make the caps overlap.
    height = std::max(height, 2.0f * radius);
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Capsule");
    float half = height * 0.5f - radius;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {
        float phi = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(r) / capRings;
        profile.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), std::cos(phi), std::sin(phi), 0});
    }
    // The lower cap ends and this one starts at the full radius, so the strip between those two
    // rings is the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        float phi = Mathf::PI * 0.5f * static_cast<float>(r) / capRings;
        profile.push_back({radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi), std::sin(phi), 0});
    }
    // v follows height rather than ring number: at height 2, y = 0.5 gives 0.75.
    for (ProfilePoint& p : profile) p.v = (p.y + height * 0.5f) / height;
    Lathe(*mesh, profile, segments);
    mesh->Finish();
    return mesh;
}

std::unique_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Cylinder");
    float h = height * 0.5f;
    Lathe(*mesh, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    Disc(*mesh, radius, h, 1, segments);
    Disc(*mesh, radius, -h, -1, segments);
    mesh->Finish();
    return mesh;
}

std::unique_ptr<Mesh> MeshFactory::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Plane");
    for (int r = 0; r <= subdivisions; ++r)
        for (int c = 0; c <= subdivisions; ++c) {
            float u = static_cast<float>(c) / subdivisions, v = static_cast<float>(r) / subdivisions;
            AddVertex(*mesh, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
        }
    AddGrid(*mesh, 0, subdivisions, subdivisions);
    mesh->Finish();
    return mesh;
}

std::unique_ptr<Mesh> MeshFactory::HeightField(const std::vector<float>& heights, int columns, int rows,
                                               const Vector3& size, const TerrainPalette& palette) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Terrain");
    // At least 2 each way, as u and v divide by columns - 1 and rows - 1.
    columns = std::max(columns, 2);
    rows = std::max(rows, 2);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            size_t i = static_cast<size_t>(r * columns + c);
            // Samples past the end of heights count as 0.
            float h = i < heights.size() ? Mathf::Clamp01(heights[i]) : 0.0f;
            float u = static_cast<float>(c) / (columns - 1), v = static_cast<float>(r) / (rows - 1);
            // The upward normals only orient the grid's triangles; RecalculateNormals then
            // replaces them.
            AddVertex(*mesh, {u * size.x, h * size.y, v * size.z}, Vector3::Up(), {u, v});
        }
    AddGrid(*mesh, 0, columns - 1, rows - 1);
    mesh->RecalculateNormals();
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        // A unit normal's y is the cosine of its tilt from up: 0.5 gives 60 degrees. The clamp
        // keeps rounding from pushing acos outside its domain.
        float slope = std::acos(Mathf::Clamp(mesh->normals[i].y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        mesh->colours.push_back(palette.At(mesh->vertices[i].y, slope));
    }
    mesh->Finish();
    return mesh;
}

}  // namespace Engine
