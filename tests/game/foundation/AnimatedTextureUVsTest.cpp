/*
 * Checks a component that plays a sheet of cells by moving a material's texture offset. CellOffset
 * is tested alone first, then the component is stepped through simulated time while the tests read
 * the shared material. Sign builds the object, and the material lives in the fixture, so a change
 * made by the component is visible there directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/AnimatedTextureUVs.h"
#include "tests/support/HeadlessRuntime.h"

using Foundation::AnimatedTextureUVs;

namespace {

TEST(AnimatedTextureUVsCells, FourByTwoSheetRunsLeftToRightTopRowFirst) {
    struct Case {
        int index;
        float x, y;
    };
    // Texture y grows upwards, so the top row has offset 0.5 and the bottom row 0. Index 5 is
    // column 5 mod 4 = 1 in the second row, giving (0.25, 0).
    const Case cases[] = {{0, 0, 0.5f},    {1, 0.25f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.75f, 0.5f},
                          {4, 0, 0},       {5, 0.25f, 0},    {6, 0.5f, 0},    {7, 0.75f, 0}};
    for (const Case& c : cases) {
        Engine::Vector2 offset = AnimatedTextureUVs::CellOffset(c.index, 4, {0.25f, 0.5f});
        EXPECT_FLOAT_EQ(offset.x, c.x) << c.index;
        EXPECT_FLOAT_EQ(offset.y, c.y) << c.index;
    }
}

struct AnimatedTextureUVsTest : TestSupport::HeadlessRuntime {
    Engine::Material sheet;
    AnimatedTextureUVs* Sign(int columns, int rows, bool withRenderer = true) {
        Engine::GameObject* go = rt->CreateGameObject("Sign");
        // Kept inactive until the columns and rows are set, so the component does not start up
        // with its default sheet size.
        go->SetActive(false);
        if (withRenderer) go->AddComponent<Engine::MeshRenderer>()->sharedMaterial = &sheet;
        auto* uvs = go->AddComponent<AnimatedTextureUVs>();
        uvs->_uvTieX = columns;
        uvs->_uvTieY = rows;
        go->SetActive(true);
        return uvs;
    }
};

TEST_F(AnimatedTextureUVsTest, TenFramesASecondWalkTheSheetAndRepeatEveryPointEightSeconds) {
    AnimatedTextureUVs* uvs = Sign(4, 2);
    EXPECT_FLOAT_EQ(sheet.textureScale.x, 0.25f);
    EXPECT_FLOAT_EQ(sheet.textureScale.y, 0.5f);
    // Stepped to the middle of each tenth of a second, for two rounds of the sheet.
    rt->Step(0.05);
    for (int frame = 0; frame < 16; ++frame) {
        Engine::Vector2 expected = AnimatedTextureUVs::CellOffset(frame % 8, 4, {0.25f, 0.5f});
        EXPECT_FLOAT_EQ(sheet.textureOffset.x, expected.x) << frame;
        EXPECT_FLOAT_EQ(sheet.textureOffset.y, expected.y) << frame;
        EXPECT_EQ(uvs->_lastIndex, frame % 8);
        rt->Step(0.1);
    }
}

TEST_F(AnimatedTextureUVsTest, OneByOneSheetKeepsItsOffsetAfterCreation) {
    Sign(1, 1);
    EXPECT_FLOAT_EQ(sheet.textureOffset.x, 0);
    EXPECT_FLOAT_EQ(sheet.textureOffset.y, 0);
    // With a single cell the index stays 0, so two seconds of stepping must leave this value
    // alone.
    sheet.textureOffset = {0.3f, 0.3f};  // a change the component would overwrite on a new cell
    rt->StepSeconds(2, 1.0 / 64.0);
    EXPECT_FLOAT_EQ(sheet.textureOffset.x, 0.3f);
}

TEST_F(AnimatedTextureUVsTest, SheetWithoutCellsOrWithoutRendererSwitchesItselfOff) {
    struct Case {
        int columns, rows;
        bool renderer;
        size_t warnings;
    };
    // A zero count would mean dividing by zero for the cell size and gives one warning; a missing
    // renderer switches the component off silently.
    const Case cases[] = {{0, 2, true, 1}, {4, 0, true, 1}, {4, 2, false, 0}};
    for (const Case& c : cases) {
        sink->Clear();
        // A marker value that would be lost if the component still wrote an offset.
        sheet.textureOffset = {0.3f, 0.3f};
        AnimatedTextureUVs* uvs = Sign(c.columns, c.rows, c.renderer);
        rt->StepFrames(10, 1.0 / 64.0);
        EXPECT_FALSE(uvs->enabled()) << c.columns << "x" << c.rows;
        EXPECT_FLOAT_EQ(sheet.textureOffset.x, 0.3f);
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

}  // namespace
