/*
 * Merges child boxes under one root and checks both the merged geometry and what a camera view
 * then draws. The fixture holds a camera, a turned root and two materials; a helper adds parts
 * before the merge is asked for. Geometry is compared in world space, member by member, against
 * each part's own transform. The drawing test then changes members after the merge and steps a
 * frame each time, reading the index ranges that remain. A merge must come after its parts are in
 * place, and a view must be read after the frame that shows the change.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatch.h"

using namespace Engine;

namespace {

struct StaticBatchTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Scene* scene = rt.CreateScene("t");
    // Members are initialised in the order declared, so the runtime has to stay above the scene
    // and this reference, which both come from it.
    RenderSystem& system = rt.System<RenderSystem>();
    Material stone, glass;
    GameObject* root = nullptr;

    void SetUp() override {
        GameObject* go = rt.CreateGameObject("Camera", scene);
        go->SetTag("MainCamera");
        go->AddComponent<Camera>()->farClipPlane = 1000;
        root = rt.CreateGameObject("Hangars", scene);
        // The root is moved and turned on purpose: at the origin, vertices wrongly left in world
        // space would look right.
        root->transform()->SetPosition({0, 0, 40});
        root->transform()->SetEulerAngles({0, 30, 0});
    }

    // Adds a box under the root with a rotation of its own, so that merging has to apply more than
    // an offset. The material is passed on as a pointer and must outlive the renderer's use of it.
    MeshRenderer* Part(const char* name, const Vector3& local, Material* material, int layer = 0,
                       const Vector3& scale = {1, 1, 1}) {
        GameObject* go = rt.CreateGameObject(name, scene);
        go->transform()->SetParent(root->transform(), false);
        go->transform()->SetLocalPosition(local);
        go->transform()->SetLocalEulerAngles({0, 45, 10});
        go->transform()->SetLocalScale(scale);
        go->SetLayer(layer);
        go->AddComponent<MeshFilter>()->primitive = PrimitiveType::Box;
        auto* r = go->AddComponent<MeshRenderer>();
        r->sharedMaterial = material;
        return r;
    }

    // Steps a frame first, so that changes made by the test show in the view. The reference is
    // into the last frame's data; the tests fetch a new one after each change.
    const RenderView& View() {
        rt.Step();
        return system.lastFrame().views.at(0);
    }
};

TEST_F(StaticBatchTest, OneMergedMeshPerMaterialTintAndLayerInTheRootsSpace) {
    MeshRenderer* a = Part("Wall", {-3, 0, 0}, &stone);
    MeshRenderer* b = Part("Roof", {3, 2, 0}, &stone);
    Part("Window", {0, 1, 0}, &glass);
    Part("Sign", {0, 3, 0}, &stone, 5);
    MeshRenderer* tinted = Part("Door", {0, -1, 0}, &stone);
    tinted->colour = Colour{1, 0, 0, 1};

    // Five parts give four batches: Wall and Roof together, then the glass part, the one on layer
    // 5 and the tinted one by themselves.
    EXPECT_EQ(system.CombineStatic(root), 4);
    ASSERT_EQ(system.staticBatches().size(), 4u);
    const StaticBatch& first = *system.staticBatches()[0];
    EXPECT_EQ(first.material, &stone);
    ASSERT_EQ(first.members.size(), 2u);
    EXPECT_EQ(a->staticBatchRoot.Get(), root);
    EXPECT_EQ(b->staticBatchRoot.Get(), root);

    // The merged vertices, carried by the root, land where each member draws its own.
    Matrix4x4 rootToWorld = root->transform()->localToWorldMatrix();
    const Mesh& box = *a->mesh();
    for (size_t m = 0; m < 2; ++m) {
        MeshRenderer* member = m == 0 ? a : b;
        Matrix4x4 own = member->transform()->localToWorldMatrix();
        for (size_t i = 0; i < box.vertices.size(); ++i) {
            // Members lie one after the other in the merged vertices. With 24 vertices a box, the
            // second member's vertex 0 is merged vertex 24. The tolerance covers rounding, since
            // the two sides multiply different matrices.
            Vector3 merged = rootToWorld.MultiplyPoint3x4(first.mesh.vertices[m * box.vertices.size() + i]);
            EXPECT_NEAR((merged - own.MultiplyPoint3x4(box.vertices[i])).Magnitude(), 0, 1e-4f);
        }
    }
    EXPECT_EQ(first.mesh.indices.size(), 2 * box.indices.size());
    // A box has 12 triangles, or 36 indices, so the second member starts at index 36 of 72.
    EXPECT_EQ(first.members[1].firstIndex, box.indices.size());

    // Combining again leaves members where they are.
    EXPECT_EQ(system.CombineStatic(root), 0);
}

// Front faces keep their outward normal through a mirroring scale: the same winding as the plain box.
TEST_F(StaticBatchTest, MirroredMemberKeepsItsFrontFacesOutward) {
    // A negative scale on one axis turns the winding round. Unless the merge makes up for it, the
    // cross product and the normal would point opposite ways.
    MeshRenderer* r = Part("Mirrored", {0, 0, 0}, &stone, 0, {-1, 1, 1});
    ASSERT_EQ(system.CombineStatic(root), 1);
    // Tells whether a triangle's winding agrees with the normal at its first corner.
    auto facing = [](const Mesh& mesh, size_t i) {
        const Vector3& p0 = mesh.vertices[mesh.indices[i]];
        Vector3 face = Vector3::Cross(mesh.vertices[mesh.indices[i + 1]] - p0, mesh.vertices[mesh.indices[i + 2]] - p0);
        return Vector3::Dot(face, mesh.normals[mesh.indices[i]]) > 0;
    };
    const Mesh& box = *r->mesh();
    const Mesh& merged = system.staticBatches()[0]->mesh;
    ASSERT_EQ(merged.indices.size(), box.indices.size());
    for (size_t i = 0; i + 2 < box.indices.size(); i += 3) EXPECT_EQ(facing(merged, i), facing(box, i)) << i;
}

TEST_F(StaticBatchTest, ViewDrawsTheRangesOfTheMembersItKeepsInOneBatch) {
    // Braced initialisers run from left to right, so A, B and C are created in that order, and the
    // index ranges below rely on it.
    std::vector<MeshRenderer*> parts = {Part("A", {-4, 0, 0}, &stone), Part("B", {0, 0, 0}, &stone),
                                        Part("C", {4, 0, 0}, &stone)};
    // Not a child of the root, so the merge passes it by and it stays in the view's list of single
    // renderers.
    MeshRenderer* loose = rt.CreateGameObject("Loose", scene)->AddComponent<MeshRenderer>();
    loose->gameObject()->AddComponent<MeshFilter>()->primitive = PrimitiveType::Box;
    loose->transform()->SetPosition({0, 0, 20});
    system.CombineStatic(root);
    const uint32_t n = parts[0]->mesh()->indices.size();

    {
        const RenderView& view = View();
        EXPECT_EQ(view.renderers, std::vector<MeshRenderer*>{loose});
        ASSERT_EQ(view.batches.size(), 1u);
        // Ranges are a first index and a count. Neighbouring members join into one range, here 0
        // to 107 with n = 36.
        EXPECT_EQ(view.batches[0].ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 3 * n}}));
        for (MeshRenderer* p : parts) EXPECT_TRUE(p->isVisible());
    }

    parts[1]->SetEnabled(false);
    {
        const RenderView& view = View();
        ASSERT_EQ(view.batches.size(), 1u);
        // Leaving out the middle member splits the range: 36 indices from 0 and 36 from 72. The
        // merged mesh itself keeps its layout.
        EXPECT_EQ(view.batches[0].ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{0, n}, {2 * n, n}}));
        EXPECT_FALSE(parts[1]->isVisible());
    }

    // A member drawn another way since the merge leaves the batch and draws on its own.
    parts[1]->SetEnabled(true);
    parts[2]->material()->colour = Colour{0, 1, 0, 1};
    {
        const RenderView& view = View();
        ASSERT_EQ(view.batches.size(), 1u);
        // The last member's indices from 72 on are left out, and the first two join again as 72
        // indices from 0.
        EXPECT_EQ(view.batches[0].ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2 * n}}));
        EXPECT_EQ(view.renderers, (std::vector<MeshRenderer*>{parts[2], loose}));
    }

    // Once the root is gone nothing draws from the batch.
    rt.Destroy(root);
    EXPECT_TRUE(View().batches.empty());
}

}  // namespace
