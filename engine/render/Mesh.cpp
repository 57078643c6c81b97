/*
 * Derives bounds, smooth normals and default colours and texture coordinates from a mesh's raw
 * vertices and indices. Finish runs these steps after an edit and raises the version; SetColour
 * raises it too, without touching the bounds.
 */
#include "engine/render/Mesh.h"

#include "engine/core/TypeRegistration.h"

namespace Engine {

AERO_TYPE(Engine::Mesh, "Engine.Mesh", Engine::Asset) {
    t.Field("vertices", &Mesh::vertices);
    t.Field("normals", &Mesh::normals);
    t.Field("colours", &Mesh::colours);
    t.Field("uv", &Mesh::uv);
    t.Field("indices", &Mesh::indices);
}

void Mesh::RecalculateBounds() {
    // front() needs at least one vertex, so an empty mesh gets default bounds.
    if (vertices.empty()) {
        localBounds = Bounds{};
        return;
    }
    Vector3 mn = vertices.front(), mx = vertices.front();
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    localBounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::Zero());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product's length is twice the triangle's area, so adding it unnormalised lets
        // large triangles count for more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.Normalized();
}

void Mesh::Finish() {
    // An array whose length differs from the vertex count is rebuilt; one that matches is kept as
    // it is.
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (colours.size() != vertices.size()) colours.assign(vertices.size(), Colour::White());
    if (uv.size() != vertices.size()) uv.assign(vertices.size(), Vector2{});
    RecalculateBounds();
    ++changeVersion;
}

void Mesh::SetColour(const Colour& colour) {
    colours.assign(vertices.size(), colour);
    ++changeVersion;
}

}  // namespace Engine
