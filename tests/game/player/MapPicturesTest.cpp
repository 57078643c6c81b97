/*
 * Checks the drawing of the two map pictures, regular and flooded, from a terrain and a sea
 * height. The fixture builds one small island whose colours and heights are simple enough to
 * predict single pixels, and Draw returns the raw pixels as a string. The tests read pixels out of
 * it, compare whole pictures before and after the world is shifted, and finally let one frame run
 * to see both pictures handed to the map.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "game/player/Map.h"
#include "game/player/MapPictures.h"
#include "game/player/WorldPositionTeleporter.h"

using namespace Engine;
using Game::Core::Map;
using Game::Core::MapPictures;
using Game::Systems::WorldPositionTeleporter;

namespace PlayerTests {
namespace {

// A 100-unit island whose middle rises to 30 above a sea at 0, in a mapped square of side 200 drawn 20 pixels
// wide: the island's middle is the picture's middle.
struct MapPicturesTest : ::testing::Test {
    // The options have to be complete before the runtime is constructed, so a lambda called on the
    // spot fills them in.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    GameObject* world = nullptr;
    MeshFilter* island = nullptr;
    MapPictures* pictures = nullptr;

    MapPicturesTest() {
        Log::SetStderrEnabled(false);
        rt.CreateScene("world");
        world = rt.CreateGameObject("S_Environment");
        GameObject* ground = rt.CreateGameObject("Island");
        ground->transform()->SetParent(world->transform(), false);
        // The island covers -50 to 50 on both ground axes. Heights run from 0 to 1 over 40 units
        // from a base of -10, so the middle peaks at 30 and the rim lies 10 below the sea.
        ground->transform()->SetLocalPosition({-50, -10, -50});
        island = ground->AddComponent<MeshFilter>();
        island->primitive = PrimitiveType::Terrain;
        island->size = {100, 40, 100};
        island->terrainColumns = island->terrainRows = 3;
        island->terrainHeights = {0, 0, 0, 0, 1, 0, 0, 0, 0};
        island->terrainPalette = TerrainPalette::Plain(Colour{1, 0, 0, 1});
        auto* map = rt.CreateGameObject("Minimap")->AddComponent<Map>();
        // The square runs from 100 to -100 on each axis, so at 20 pixels one pixel covers 10
        // units.
        map->lowerLeftCorner = {100, 0, 100};
        pictures = rt.CreateGameObject("Pictures")->AddComponent<MapPictures>();
        pictures->map = map;
        pictures->resolution = 20;
    }
    ~MapPicturesTest() override { Log::SetStderrEnabled(true); }

    // Pixels lie row by row with four bytes each: column 10 of row 10 starts at (10 * 20 + 10) * 4
    // = 840. The cast to unsigned char is needed because a plain char may be signed and would read
    // 255 as -1.
    Colour Pixel(const std::string& pixels, int column, int row) const {
        const size_t at = (static_cast<size_t>(row) * 20 + column) * 4;
        auto c = [&](size_t i) { return static_cast<unsigned char>(pixels[at + i]) / 255.0f; };
        return {c(0), c(1), c(2), c(3)};
    }
};

TEST_F(MapPicturesTest, LandAboveTheSeaShowsItsGroundAndEverythingElseIsWater) {
    const Colour sea{0, 0, 1, 1};
    const std::string regular = pictures->Draw({island}, 0, sea);
    ASSERT_EQ(regular.size(), 20u * 20u * 4u);
    EXPECT_NEAR(Pixel(regular, 10, 10).r, 1, 0.02f) << "the island's top";
    EXPECT_NEAR(Pixel(regular, 10, 10).b, 0, 0.02f);
    EXPECT_NEAR(Pixel(regular, 0, 0).b, pictures->deepSeaColour.b, 0.01f) << "open sea beyond the island";
    EXPECT_NEAR(Pixel(regular, 0, 0).a, 1, 0.01f);
    // The sea risen above the top floods it.
    const std::string flooded = pictures->Draw({island}, 35, sea);
    // The sea now stands 5 above the peak. The bounds are loose because only the shift from red
    // towards blue matters.
    EXPECT_LT(Pixel(flooded, 10, 10).r, 0.6f);
    EXPECT_GT(Pixel(flooded, 10, 10).b, 0.4f);
}

TEST_F(MapPicturesTest, TheWorldsShiftDoesNotMoveThePicture) {
    const std::string before = pictures->Draw({island}, 0, {0, 0, 1, 1});
    WorldPositionTeleporter::offset() = {-1000, 0, 3000};
    // The recorded offset and the world must move together, as only then do the true positions
    // stay the same.
    world->transform()->SetPosition(WorldPositionTeleporter::offset());
    EXPECT_EQ(pictures->Draw({island}, 0, {0, 0, 1, 1}), before);
}

TEST_F(MapPicturesTest, TheFirstFrameGivesTheMapBothPicturesAndShowsTheRegularOne) {
    GameObject* picture = rt.CreateGameObject("Picture");
    pictures->map->map = picture->AddComponent<Image>();
    rt.Step();
    Map* map = pictures->map.Get();
    EXPECT_FALSE(map->regularMap.empty());
    EXPECT_FALSE(map->floodedMap.empty());
    EXPECT_NE(map->regularMap, map->floodedMap);
    EXPECT_EQ(map->map->sprite, map->regularMap);
}

}  // namespace
}  // namespace PlayerTests
