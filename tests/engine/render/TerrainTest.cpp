#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Terrain.h"

using namespace Engine;

namespace {

TEST(Terrain, PixelErrorSetsTheSampleStep) {
    struct Case {
        float pixelError;
        int step;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {3.9f, 1}, {4, 2}, {5, 2}, {8, 4}, {16, 8}, {20, 8}, {200, 8}};
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    auto* terrain = rt.CreateGameObject("Tile", rt.CreateScene("t"))->AddComponent<Terrain>();
    for (const Case& c : cases) {
        terrain->heightmapPixelError = c.pixelError;
        EXPECT_EQ(terrain->SampleStep(), c.step) << c.pixelError;
    }
}

// A 9 by 5 field whose heights name their sample: the coarse mesh must pick every step-th one.
TEST(Terrain, CoarserMeshesKeepEveryStepthSampleAndTheOutline) {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    GameObject* go = rt.CreateGameObject("Tile", rt.CreateScene("t"));
    auto* filter = go->AddComponent<MeshFilter>();
    filter->primitive = PrimitiveType::Terrain;
    filter->size = {80, 100, 40};
    filter->terrainColumns = 9;
    filter->terrainRows = 5;
    for (int i = 0; i < 45; ++i) filter->terrainHeights.push_back(i / 100.0f);
    Mesh* full = filter->sharedMesh();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->vertices.size(), 45u);
    EXPECT_EQ(filter->TerrainMeshAtStep(1), full);

    Mesh* half = filter->TerrainMeshAtStep(2);
    ASSERT_EQ(half->vertices.size(), 15u);  // 5 by 3
    EXPECT_FLOAT_EQ(half->vertices[1].y, 2);    // sample 2 of the first row
    EXPECT_FLOAT_EQ(half->vertices[5].y, 18);   // row 2, column 0
    EXPECT_FLOAT_EQ(half->vertices[14].x, 80);  // the far corner stays where it is
    EXPECT_FLOAT_EQ(half->vertices[14].z, 40);
    EXPECT_FLOAT_EQ(half->vertices[14].y, 44);
    EXPECT_EQ(filter->TerrainMeshAtStep(2), half);
    // 4 divides both the 8 column gaps and the 4 row gaps: 3 by 2 samples.
    EXPECT_EQ(filter->TerrainMeshAtStep(4)->vertices.size(), 6u);
    // 8 does not divide the 4 row gaps: halved to 4.
    EXPECT_EQ(filter->TerrainMeshAtStep(8), filter->TerrainMeshAtStep(4));
}

// Two 5 by 5 tiles side by side, sharing the column between them; the right one draws every second sample.
struct TerrainSeamTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    MeshFilter* leftHeights = nullptr;
    MeshFilter* rightHeights = nullptr;
    Terrain* left = nullptr;
    Terrain* right = nullptr;

    TerrainSeamTest() {
        Scene* scene = rt.CreateScene("t");
        // Uneven heights on the shared column, so a straight edge differs from the samples.
        const float seam[5] = {0.1f, 0.5f, 0.2f, 0.9f, 0.3f};
        leftHeights = Tile("Left", scene, [&](int r, int c) { return c == 4 ? seam[r] : 0.05f * (r + c); });
        rightHeights = Tile("Right", scene, [&](int r, int c) { return c == 0 ? seam[r] : 0.02f * (r * c); });
        left = leftHeights->gameObject()->AddComponent<Terrain>();
        right = rightHeights->gameObject()->AddComponent<Terrain>();
        left->heightmapPixelError = 1;   // every sample
        right->heightmapPixelError = 4;  // every second one
        left->SetNeighbors(nullptr, nullptr, right, nullptr);
        right->SetNeighbors(left, nullptr, nullptr, nullptr);
    }
    template <typename F> MeshFilter* Tile(const char* name, Scene* scene, F height) {
        auto* filter = rt.CreateGameObject(name, scene)->AddComponent<MeshFilter>();
        filter->primitive = PrimitiveType::Terrain;
        filter->size = {40, 10, 40};
        filter->terrainColumns = filter->terrainRows = 5;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) filter->terrainHeights.push_back(height(r, c));
        return filter;
    }
};

TEST_F(TerrainSeamTest, TheFinerTileLaysItsSharedSideOnTheCoarserTilesEdge) {
    Mesh* fine = left->DrawnMesh(*leftHeights);
    Mesh* coarse = right->DrawnMesh(*rightHeights);
    ASSERT_EQ(fine->vertices.size(), 25u);
    ASSERT_EQ(coarse->vertices.size(), 9u);
    EXPECT_NE(fine, leftHeights->sharedMesh()) << "a coarser neighbour changes the drawn side";
    for (int r = 0; r < 5; ++r) {
        // The coarse edge at this row's z: its own samples at rows 0, 2, 4, straight between them.
        const float lower = coarse->vertices[static_cast<size_t>(r / 2 * 3)].y;
        const float upper = coarse->vertices[static_cast<size_t>(std::min(r / 2 + 1, 2) * 3)].y;
        const float edge = r % 2 == 0 ? lower : (lower + upper) / 2;
        EXPECT_FLOAT_EQ(fine->vertices[static_cast<size_t>(r * 5 + 4)].y, edge) << "row " << r;
    }
    // Inside and on the sides without a neighbour nothing moves.
    Mesh* full = leftHeights->sharedMesh();
    for (size_t i = 0; i < 25; ++i) {
        if (i % 5 == 4) continue;
        EXPECT_FLOAT_EQ(fine->vertices[i].y, full->vertices[i].y) << "vertex " << i;
    }
}

TEST_F(TerrainSeamTest, ANeighbourAsFineOrFinerOrGoneChangesNothing) {
    // The coarser tile keeps its own samples beside a finer one.
    EXPECT_EQ(right->DrawnMesh(*rightHeights), rightHeights->TerrainMeshAtStep(2));
    right->heightmapPixelError = 1;
    EXPECT_EQ(left->DrawnMesh(*leftHeights), leftHeights->sharedMesh());
    right->heightmapPixelError = 4;
    Object::DestroyImmediate(right->gameObject());
    EXPECT_EQ(left->DrawnMesh(*leftHeights), leftHeights->sharedMesh());
}

}  // namespace
