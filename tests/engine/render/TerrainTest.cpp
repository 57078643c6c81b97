#include <gtest/gtest.h>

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

}  // namespace
