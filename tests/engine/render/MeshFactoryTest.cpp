/*
 * Checks generated meshes by their geometry: winding against normals, bounds against the requested
 * size, and counts against the subdivision. One helper walks the indices three at a time for the
 * closed shapes, while the plane and height field get an upward test of their own. The terrain
 * palette is probed inside its bands and on their edges. The last test goes through components and
 * compares mesh addresses, so it sees sharing rather than mere equality.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshFilter.h"

using namespace Engine;

namespace {

// Every triangle faces away from the mesh's centre line (a convex primitive seen from outside).
void ExpectOutwardFaces(const Mesh& mesh, const char* what) {
    // A failed ASSERT returns from this helper but not from the calling test. The size checks must
    // stay ahead of the loop, which reads normals with vertex indices.
    ASSERT_GT(mesh.triangleCount(), 0) << what;
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size()) << what;
    ASSERT_EQ(mesh.colours.size(), mesh.vertices.size()) << what;
    ASSERT_EQ(mesh.uv.size(), mesh.vertices.size()) << what;
    int inward = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3& a = mesh.vertices[mesh.indices[i]];
        const Vector3& b = mesh.vertices[mesh.indices[i + 1]];
        const Vector3& c = mesh.vertices[mesh.indices[i + 2]];
        Vector3 face = Vector3::Cross(b - a, c - a);
        Vector3 centroid = (a + b + c) / 3.0f;
        // The centroid doubles as the outward direction, which works only for a shape centred on
        // the origin. A triangle without area has a zero cross product and counts as inward too.
        if (Vector3::Dot(face, centroid) <= 0) ++inward;
        Vector3 n = mesh.normals[mesh.indices[i]];
        EXPECT_GT(Vector3::Dot(n, face), 0) << what << ": normal and winding disagree at triangle " << i / 3;
    }
    EXPECT_EQ(inward, 0) << what;
}

TEST(MeshFactory, PrimitivesAreClosedOutwardAndSized) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Mesh>()> make;
        Vector3 size;
    };
    // The capsule's height of 3 includes its round ends. An odd segment count would have no
    // opposite vertices, leaving the bounds short of the diameter; 16 avoids that.
    const Case cases[] = {
        {"box", [] { return MeshFactory::Box({2, 4, 6}); }, {2, 4, 6}},
        {"sphere", [] { return MeshFactory::Sphere(1.5f, 16, 12); }, {3, 3, 3}},
        {"capsule", [] { return MeshFactory::Capsule(0.5f, 3, 16, 4); }, {1, 3, 1}},
        {"cylinder", [] { return MeshFactory::Cylinder(1, 2, 16); }, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        ExpectOutwardFaces(*mesh, c.what);
        Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.what;
        EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.what;
        EXPECT_NEAR(mesh->bounds().center.Magnitude(), 0, 1e-3f) << c.what;
    }
    // Faces don't share corners, since each needs its own normal: 6 x 4 = 24 vertices and 6 x 2 =
    // 12 triangles.
    EXPECT_EQ(MeshFactory::Box()->vertexCount(), 24);
    EXPECT_EQ(MeshFactory::Box()->triangleCount(), 12);
}

TEST(MeshFactory, PlaneAndHeightFieldFaceUp) {
    // Two cells a side give 3 x 3 = 9 vertices and 2 x 2 x 2 = 8 triangles.
    auto plane = MeshFactory::Plane(10, 4, 2);
    EXPECT_EQ(plane->vertexCount(), 9);
    EXPECT_EQ(plane->triangleCount(), 8);
    for (size_t i = 0; i < plane->indices.size(); i += 3) {
        Vector3 a = plane->vertices[plane->indices[i]], b = plane->vertices[plane->indices[i + 1]],
                c = plane->vertices[plane->indices[i + 2]];
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0);
    }
    // A 3 x 2 field with one raised corner: heights scale to size.y; the flat low corner is sand, the raised
    // one rock.
    TerrainPalette ground;
    // Heights run along x first: entry 2 ends the first row at x = 20, 1 x 50 high, and entry 3
    // starts the second row at z = 10.
    auto field = MeshFactory::HeightField({0, 0, 1, 0, 0, 0}, 3, 2, {20, 50, 10}, ground);
    ASSERT_EQ(field->vertexCount(), 6);
    EXPECT_EQ(field->triangleCount(), 4);
    EXPECT_EQ(field->vertices[2], (Vector3{20, 50, 0}));
    EXPECT_EQ(field->vertices[3], (Vector3{0, 0, 10}));
    EXPECT_EQ(field->colours[2], ground.rock);
    EXPECT_EQ(field->colours[0], ground.sand);
    for (const Vector3& n : field->normals) EXPECT_GT(n.y, 0);
    EXPECT_LT(field->normals[2].x, 0) << "the slope faces away from the raised corner";
}

TEST(TerrainPaletteTest, SandByTheWaterGrassOnGentleGroundRockWhereSteepOrHigh) {
    TerrainPalette p;
    // Pure red, green and blue let each channel be read as the weight of one kind of ground.
    p.sand = Colour::Red();
    p.grass = Colour::Green();
    p.rock = Colour::Blue();
    p.sandHeight = 2;
    p.rockHeight = 60;
    p.rockSlope = 30;
    struct Case {
        const char* what;
        float height, slope;
        Colour expected;
    };
    for (const Case& c : {Case{"beach", 1, 0, Colour::Red()}, Case{"meadow", 20, 10, Colour::Green()},
                          Case{"steep flank", 20, 45, Colour::Blue()}, Case{"cliff at the shore", 1, 45, Colour::Blue()},
                          Case{"summit", 75, 0, Colour::Blue()}}) {
        Colour got = p.At(c.height, c.slope);
        EXPECT_NEAR(got.r, c.expected.r, 1e-4) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, 1e-4) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, 1e-4) << c.what;
    }
    // The edges blend: half way at the beach line and at the rock slope, never a step.
    EXPECT_NEAR(p.At(2, 0).g, 0.5f, 1e-4);
    EXPECT_NEAR(p.At(20, 30).b, 0.5f, 1e-4);
    // Half way at the line would also hold with sand and grass swapped; this fixes the direction
    // of the blend.
    EXPECT_GT(p.At(2.1f, 0).g, p.At(1.9f, 0).g);
}

TEST(MeshFactory, FiltersShareGeneratedMeshesPerShape) {
    RuntimeOptions o;
    o.loadProject = false;
    Runtime rt(std::move(o));
    rt.CreateScene("t");
    // A new object per call, so equal pointers can't come from one filter keeping its own mesh.
    auto filter = [&](Vector3 size) {
        auto* f = rt.CreateGameObject("f")->AddComponent<MeshFilter>();
        f->primitive = PrimitiveType::Box;
        f->size = size;
        return f->sharedMesh();
    };
    Mesh* a = filter({1, 1, 1});
    EXPECT_EQ(filter({1, 1, 1}), a);
    EXPECT_NE(filter({1, 2, 1}), a);
    EXPECT_EQ(rt.CreateGameObject("none")->AddComponent<MeshFilter>()->sharedMesh(), nullptr);
}

}  // namespace
