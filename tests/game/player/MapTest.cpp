/*
 * Checks the minimap: the picture slides under a centred arrow until its edge reaches the view,
 * the arrow turns with the pilot, a marker shows the objective, and a tap enlarges the frame for a
 * while. The fixture builds the interface by hand with round sizes, so each expected pixel can be
 * worked out from the position in the mapped square. Tests place the pilot at a true position,
 * which is converted to the shifted world, and step one frame for the map to follow. The enlarging
 * tests run the game clock instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Map.h"
#include "game/player/WorldPositionTeleporter.h"

using namespace Engine;
using Game::Core::Map;
using Game::Systems::WorldPositionTeleporter;

namespace PlayerTests {
namespace {

// Half the side of the mapped square, which runs from -Corner to Corner on both ground axes.
constexpr float Corner = 6535.442f;

// A 220 x 220 frame with the view stretched over it; a 2000 x 1000 picture (unequal, so the axes cannot be
// swapped unnoticed) pivoted at its lower-left on the view's centre; the arrow and line in the view, the
// marker on the picture's lower-left.
struct MapTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    GameObject* frame = nullptr;
    Map* minimap = nullptr;
    RectTransform* picture = nullptr;
    RectTransform* arrow = nullptr;
    RectTransform* marker = nullptr;
    GameObject* pilot = nullptr;
    int expansions = 0;

    // The size is a sizeDelta, so it is the element's real size only while its anchors coincide.
    // For a stretched element it is the difference from the parent.
    RectTransform* Element(const std::string& name, GameObject* parent, Vector2 size) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->sizeDelta = size;
        return r;
    }

    MapTest() {
        Log::SetStderrEnabled(false);
        rt.CreateScene("game");
        rt.device().SetScreen(1280, 720, 96);
        GameObject* canvas = rt.CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        frame = Element("Minimap", canvas, {220, 220})->gameObject();
        RectTransform* view = Element("View", frame, {0, 0});
        // Anchored to all four corners with a size difference of zero, the view always has the
        // frame's size and grows with it on a tap.
        view->anchorMin = {0, 0};
        view->anchorMax = {1, 1};
        view->gameObject()->AddComponent<Image>();
        picture = Element("Picture", view->gameObject(), {2000, 1000});
        // With this pivot the picture's anchored position is where its lower-left corner lies
        // relative to the view's centre. Showing the middle therefore takes (-1000, -500).
        picture->pivot = {0, 0};
        arrow = Element("Arrow", view->gameObject(), {20, 20});
        marker = Element("Target", picture->gameObject(), {16, 16});
        // Anchoring at the lower-left lets the marker's position be read directly as pixels on the
        // picture.
        marker->anchorMin = marker->anchorMax = {0, 0};
        RectTransform* line = Element("Line", view->gameObject(), {3, 10});
        minimap = view->gameObject()->AddComponent<Map>();
        minimap->map = picture->gameObject()->AddComponent<Image>();
        minimap->playerMarker = arrow->gameObject()->AddComponent<Image>();
        minimap->target = marker->gameObject()->AddComponent<Image>();
        minimap->line = line->gameObject();
        minimap->regularMap = "regular";
        minimap->floodedMap = "flooded";
        minimap->OnMapExpansion = [this] { ++expansions; };
        // Starts with the marker and line hidden, so a later test can see SetTarget switch them
        // on.
        minimap->DisableTarget();
        pilot = rt.CreateGameObject("Pilot");
        pilot->SetTag("Player");
        rt.Step();
    }
    ~MapTest() override { Log::SetStderrEnabled(true); }

    // Takes the true position, so cases with a shifted world can expect the same pixels as those
    // without. The step lets the map follow.
    void Place(const Vector3& truePosition) {
        pilot->transform()->SetPosition(WorldPositionTeleporter::RunningPosition(truePosition));
        rt.Step();
    }
    void Tap() {
        PointerEventData data;
        minimap->OnPointerClick(data);
    }
    Vector2 FrameSize() const { return frame->GetComponent<RectTransform>()->sizeDelta; }
};

TEST_F(MapTest, ThePictureFollowsThePilotUntilItsEdgeMeetsTheView) {
    struct Case {
        const char* where;
        Vector3 at;
        Vector3 offset;
        Vector2 picture;
        Vector2 arrow;
    };
    // The view reaches 110 from its centre, so the picture's x stays between -110 and 110 - 2000 =
    // -1890, and its y between -110 and 110 - 1000 = -890. Corner / 2 is a quarter of the way from
    // the left edge, 500 of 2000 pixels, and -Corner / 4 is 0.625 of the way up, 625 of 1000.
    // Neither hits a limit, so the arrow stays centred. At a corner the picture stops and the
    // arrow moves to the edge.
    const Case cases[] = {
        {"centre", {0, 0, 0}, {}, {-1000, -500}, {0, 0}},
        {"centre after a shift", {0, 40, 0}, {-3000, 0, 2000}, {-1000, -500}, {0, 0}},
        {"lower-left corner", {Corner, 0, Corner}, {}, {-110, -110}, {-110, -110}},
        {"lower-right corner", {-Corner, 0, Corner}, {}, {-1890, -110}, {110, -110}},
        {"upper-left corner", {Corner, 0, -Corner}, {}, {-110, -890}, {-110, 110}},
        {"upper-right corner", {-Corner, 0, -Corner}, {}, {-1890, -890}, {110, 110}},
        {"beyond the square", {3 * Corner, 0, 0}, {}, {-110, -500}, {-110, 0}},
        {"a little off the middle", {Corner / 2, 0, -Corner / 4}, {}, {-500, -625}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        WorldPositionTeleporter::offset() = c.offset;
        Place(c.at);
        EXPECT_NEAR(picture->anchoredPosition.x, c.picture.x, 0.05f);
        EXPECT_NEAR(picture->anchoredPosition.y, c.picture.y, 0.05f);
        EXPECT_NEAR(arrow->anchoredPosition.x, c.arrow.x, 0.05f);
        EXPECT_NEAR(arrow->anchoredPosition.y, c.arrow.y, 0.05f);
    }
    // Fractions of the picture carry the same negative sign as its offset: -0.5 of 2000 is the
    // -1000 of the centre case.
    EXPECT_EQ(minimap->MapPoint({0, 0, 0}), Vector2(-0.5f, -0.5f));
}

TEST_F(MapTest, TheArrowTurnsWithThePilotAndKeepsItsAngleWhenLookingStraightDown) {
    struct Case {
        Vector3 euler;
        float degrees;
    };
    // Facing -z is up on the picture, +x is left (the picture's left edge is the square's +x side).
    for (const Case c : {Case{{0, 180, 0}, 0}, Case{{0, 90, 0}, 90}, Case{{0, 0, 0}, 180}, Case{{0, -90, 0}, -90},
                         Case{{30, 90, 0}, 90}}) {
        SCOPED_TRACE(c.euler.y);
        pilot->transform()->SetEulerAngles(c.euler);
        rt.Step();
        // remainder folds the difference into -180 to 180, so 270 and -90 count as the same angle.
        EXPECT_NEAR(std::remainder(minimap->arrowAngle() - c.degrees, 360.0f), 0, 0.01f);
        EXPECT_NEAR(std::remainder(arrow->transform()->localEulerAngles().z - c.degrees, 360.0f), 0, 0.01f);
    }
    // The expected 90 is left over from the last case above, so that case must stay last or this
    // value must change with it.
    pilot->transform()->SetEulerAngles({90, 0, 0});  // straight down: no horizontal heading
    rt.Step();
    EXPECT_NEAR(std::remainder(minimap->arrowAngle() - 90, 360.0f), 0, 0.01f);
}

TEST_F(MapTest, TheTargetIsAnchoredAtItsTruePositionOnThePicture) {
    GameObject* objective = rt.CreateGameObject("Objective");
    struct Case {
        Vector3 at;
        Vector3 offset;
        Vector2 anchored;
    };
    // The expected pixels are fractions of 2000 by 1000: for Corner / 2 the x is a quarter, 500,
    // and the y is half, 500. Neither the height of 9 nor the world's shift may change the result.
    for (const Case c : {Case{{0, 0, 0}, {}, {1000, 500}}, Case{{Corner, 0, Corner}, {}, {0, 0}},
                         Case{{-Corner, 9, -Corner}, {}, {2000, 1000}}, Case{{Corner / 2, 0, 0}, {1000, 0, -1000}, {500, 500}}}) {
        WorldPositionTeleporter::offset() = c.offset;
        objective->transform()->SetPosition(WorldPositionTeleporter::RunningPosition(c.at));
        // The checks follow without a frame in between, so the marker has to be placed within this
        // call.
        minimap->SetTarget(objective);
        EXPECT_NEAR(marker->anchoredPosition.x, c.anchored.x, 0.05f);
        EXPECT_NEAR(marker->anchoredPosition.y, c.anchored.y, 0.05f);
    }
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    EXPECT_TRUE(minimap->line->activeSelf());
    minimap->DisableTarget();
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    EXPECT_FALSE(minimap->line->activeSelf());
}

TEST_F(MapTest, ATapDoublesTheFrameForFiveSecondsOfGameTime) {
    Tap();
    EXPECT_TRUE(minimap->isExtended);
    EXPECT_EQ(FrameSize(), Vector2(440, 440));
    EXPECT_EQ(expansions, 1);
    // At half speed 9.8 s of running give 4.9 s of game time, and another 0.4 s bring it to 5.1. A
    // timer on real time would have shrunk the frame long before.
    rt.clock().SetTimeScale(0.5f);
    rt.StepSeconds(9.8);  // 4.9 s of game time
    EXPECT_EQ(FrameSize(), Vector2(440, 440));
    rt.StepSeconds(0.4);
    EXPECT_EQ(FrameSize(), Vector2(220, 220));
    EXPECT_FALSE(minimap->isExtended);
    EXPECT_EQ(expansions, 1) << "only doubling calls it";
}

// The taps come at 0, 3 and 4 s. The first return would fall at 5 s, but the frame must still be
// large at 6 s and shrink only at 9 s, five seconds after the third tap.
TEST_F(MapTest, ASecondTapHalvesAndReplacesThePendingReturn) {
    Tap();
    rt.StepSeconds(3);
    Tap();
    EXPECT_FALSE(minimap->isExtended);
    EXPECT_EQ(FrameSize(), Vector2(220, 220));
    rt.StepSeconds(1);
    Tap();
    EXPECT_EQ(FrameSize(), Vector2(440, 440));
    EXPECT_EQ(expansions, 2);
    rt.StepSeconds(2);  // 6 s after the first tap: its return was stopped
    EXPECT_EQ(FrameSize(), Vector2(440, 440));
    rt.StepSeconds(3.1);
    EXPECT_EQ(FrameSize(), Vector2(220, 220));
    // A return left over from an earlier tap would halve the frame again, to 110.
    rt.StepSeconds(6);
    EXPECT_EQ(FrameSize(), Vector2(220, 220)) << "no later shrink";
}

TEST_F(MapTest, ChangeMapSwapsThePicture) {
    minimap->ChangeMap(true);
    EXPECT_EQ(minimap->map->sprite, "flooded");
    minimap->ChangeMap(false);
    EXPECT_EQ(minimap->map->sprite, "regular");
}

}  // namespace
}  // namespace PlayerTests
