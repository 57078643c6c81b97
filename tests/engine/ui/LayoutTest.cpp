/*
 * Checks how UI elements get their screen rectangles and what the canvas hands to the renderer, on
 * a 1280x720 screen whose y axis points up. Rectangles are read straight from an element, or after
 * a layout pass where a layout group, safe area or draw list is involved. Elements from the
 * fixture's helpers start out centred in their parent, so most expected numbers are worked out
 * from the screen centre at (640, 360).
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/device/DeviceProfile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"

using namespace Engine;
using UiTests::ExpectRect;

namespace {

struct LayoutTest : UiTests::UiFixture {};

// One row of the anchor table. Size is added to the span between the anchors, and position moves
// the pivot from its reference point between them: with anchors 0 to 1 across 400 units and a size
// of -20, the width is 400 - 20 = 380.
struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // screen pixels in a 400x200 parent whose lower-left corner is at (100, 50)
};

TEST_F(LayoutTest, AnchorsPivotPositionAndSizeGiveTheScreenRectangle) {
    // Top-right row: the anchor is the parent's corner (500, 250) and the offset of -5 puts the
    // pivot at (495, 245). With the pivot at the element's own top-right, 40x30 reaches down to
    // (455, 215).
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {100 + 200 + 10 - 50, 50 + 100 + 20 - 25, 100, 50}},
        {"lower-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {300, 150, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 30}, {100 + 400 - 45, 50 + 200 - 35, 40, 30}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"stretched across only", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 30}, {100, 150, 400, 30}},
    };
    GameObject* canvas = MakeCanvas();
    // The parent: 400x200 with its lower-left corner at (100, 50) of the 1280x720 screen.
    GameObject* parent = MakeElement("Parent", canvas, {0, 0}, {400, 200});
    auto* pr = parent->GetComponent<RectTransform>();
    // With anchors and pivot all at zero, the anchored position is directly the lower-left corner
    // on the screen.
    pr->anchorMin = pr->anchorMax = {0, 0};
    pr->pivot = {0, 0};
    pr->anchoredPosition = {100, 50};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* child = MakeElement(c.what, parent, c.position, c.size);
        auto* r = child->GetComponent<RectTransform>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        // Read before any layout pass for this child, so the rectangle must be worked out on
        // demand from the fields just set.
        ExpectRect(r->ScreenRect(), c.expected);
        // The layout pass agrees with the read.
        ui().Layout();
        // The laid-out rectangle is in the element's own space and needs its toScreen mapping to
        // compare with pixels. It is current only after Layout.
        Vector2 lower = r->laidOut().toScreen.Apply(r->laidOut().rect.min());
        EXPECT_NEAR(lower.x, c.expected.x, 1e-3);
        EXPECT_NEAR(lower.y, c.expected.y, 1e-3);
    }
}

TEST_F(LayoutTest, OffsetsMoveEdgesAndKeepTheOthers) {
    GameObject* canvas = MakeCanvas();
    auto* r = MakeElement("E", canvas, {0, 0}, {100, 100})->GetComponent<RectTransform>();
    // Offsets are measured from the anchor, here (640, 360). The element covers 590..690 by
    // 310..410; the new lower-left is (540, 340) while the right and top edges stay, giving
    // 150x70.
    r->SetOffsetMin({-100, -20});
    ExpectRect(r->ScreenRect(), {540, 340, 150, 70});
    // Now the upper-right goes to (700, 420) and the lower-left stays, giving 160x80.
    r->SetOffsetMax({60, 60});
    ExpectRect(r->ScreenRect(), {540, 340, 160, 80});
    EXPECT_NEAR(r->offsetMin().x, -100, 1e-4);
    EXPECT_NEAR(r->offsetMax().y, 60, 1e-4);
}

// Expand takes the smaller of the two ratios and Shrink the larger, whatever the match value. The
// half-way blend is the geometric mean, sqrt(1.6 * 1.2), about 1.386, and not the average of 1.4.
TEST_F(LayoutTest, ScalerFollowsWidthHeightOrTheirBlend) {
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float expected;
    };
    // 1280x720 against a reference of 800x600: width ratio 1.6, height ratio 1.2.
    const Case cases[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1.6f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1.2f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.6f * 1.2f)},
        {CanvasScaler::ScreenMatchMode::Expand, 0, 1.2f},
        {CanvasScaler::ScreenMatchMode::Shrink, 0, 1.6f},
    };
    GameObject* canvasObject = MakeCanvas();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    auto* canvas = canvasObject->GetComponent<Canvas>();
    GameObject* e = MakeElement("E", canvasObject, {0, 0}, {100, 100});
    for (const auto& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        // The same scaler is changed from case to case with no layout pass between, so the factor
        // has to follow the fields at once.
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4);
        // An element of 100 units is scale-factor times 100 pixels, still centred.
        Rect r = e->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(r.width, 100 * c.expected, 1e-2);
        EXPECT_NEAR(r.center().x, 640, 1e-2);
        // The canvas measures itself in its own units: at a factor of 1.6 it is 1280 / 1.6 = 800
        // wide, the reference width.
        EXPECT_NEAR(canvas->size().x, 1280 / c.expected, 1e-2);
    }
    EXPECT_FLOAT_EQ(scaler->referenceWidth(), 800);
}

TEST_F(LayoutTest, TurnedAndScaledElementsMapPointsBothWays) {
    GameObject* canvas = MakeCanvas();
    GameObject* e = MakeImage("E", canvas, {0, 0}, {200, 100});
    e->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* r = e->GetComponent<RectTransform>();
    // Turned a quarter about its centre: 100 wide and 200 tall on the screen.
    ExpectRect(r->ScreenRect(), {590, 260, 100, 200});
    // Each point lies 80 pixels from the centre. Unturned, with half extents of 100 and 50, the
    // answers would be the other way round, so a test that ignored the turn would fail both.
    EXPECT_TRUE(r->ContainsScreenPoint({640, 440}));
    EXPECT_FALSE(r->ContainsScreenPoint({720, 360}));
    Vector2 local;
    // The point is 40 pixels above the centre. After a quarter turn the element's x axis points up
    // the screen, so this becomes 40 along local x.
    ASSERT_TRUE(r->ScreenToLocal({640, 400}, local));
    EXPECT_NEAR(local.x, 40, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // Half scale shrinks it about its pivot.
    e->transform()->SetLocalEulerAngles({0, 0, 0});
    e->transform()->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(r->ScreenRect(), {590, 335, 100, 50});
    ui().Layout();
    const auto& items = ui().LastDrawLists().at(0).items;
    ASSERT_EQ(items.size(), 1u);
    // The transform's scale reaches the draw item too, even though the canvas has no scaler.
    EXPECT_NEAR(items[0].scaleFactor, 0.5f, 1e-5);
}

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
    GameObject* canvas = MakeCanvas();
    GameObject* column = MakeElement("Column", canvas, {0, 0}, {300, 400});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: rows are 300 - 10 - 10 = 280 wide, start at x 500 and
    // begin 20 below the column's top.
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    // Without forced expansion the rows keep their preferred height and the spare room stays
    // empty, which the alignment check below needs.
    group->childForceExpandHeight = false;
    group->childForceExpandWidth = true;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject* row = MakeElement("Row" + std::to_string(i), column, {0, 0}, {10, 10});
        // The preferred height of 40 replaces the 10 the row was made with.
        row->AddComponent<LayoutElement>()->preferredHeight = 40;
        rows.push_back(row->GetComponent<RectTransform>());
    }
    // A hidden child takes no room.
    MakeElement("Hidden", column, {0, 0}, {10, 10})->SetActive(false);
    ui().Layout();
    // The column spans x 490..790, y 160..560 on the screen; rows go down from 560 - 20.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each row starts 40 + 5 = 45 below the last, so the lower edges are at 500, 455 and 410.
        ExpectRect(rows[i]->ScreenRect(), {500, 540 - 40 - i * 45.0f, 280, 40});
    }
    // Centred alignment moves the block down the unused height.
    group->childAlignment = TextAnchor::MiddleCenter;
    ui().Layout();
    // Padding, three rows and two gaps use 150 of 400. Half of the remaining 250 is a shift of
    // 125, so the first row's lower edge moves from 500 to 375. The hidden child must add neither
    // a row nor a gap.
    float used = 20 + 3 * 40 + 2 * 5;
    float shift = (400 - used) * 0.5f;
    ExpectRect(rows[0]->ScreenRect(), {500, 540 - 40 - shift, 280, 40});
}

TEST_F(LayoutTest, HorizontalGroupSharesTheRestByFlexibleWeight) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeElement("Bar", canvas, {0, 0}, {600, 50});
    auto* group = bar->AddComponent<HorizontalLayoutGroup>();
    // Forced expansion would hand spare width to A as well, although only B has a flexible weight.
    group->childForceExpandWidth = false;
    // Both start at zero size, so the widths below can come only from the layout elements.
    GameObject* a = MakeElement("A", bar, {0, 0}, {0, 0});
    GameObject* b = MakeElement("B", bar, {0, 0}, {0, 0});
    auto* ea = a->AddComponent<LayoutElement>();
    ea->preferredWidth = 100;
    auto* eb = b->AddComponent<LayoutElement>();
    eb->preferredWidth = 100;
    eb->flexibleWidth = 1;
    ui().Layout();
    // B takes all 400 spare units.
    EXPECT_NEAR(a->GetComponent<RectTransform>()->ScreenRect().width, 100, 1e-3);
    // The preferred widths take 200 of 600, and B's weight brings it the other 400 on top of its
    // own 100. The bar starts at x 340, so B begins after A at 440.
    EXPECT_NEAR(b->GetComponent<RectTransform>()->ScreenRect().width, 500, 1e-3);
    EXPECT_NEAR(b->GetComponent<RectTransform>()->ScreenRect().x, 340 + 100, 1e-3);
    // Stable from frame to frame: what the group wrote is not read back as a wish.
    ui().Layout();
    EXPECT_NEAR(b->GetComponent<RectTransform>()->ScreenRect().width, 500, 1e-3);
}

TEST_F(LayoutTest, SafeAreaFitsItsElementToTheDeviceProfile) {
    DeviceProfile profile;
    // On the 1280x720 screen this leaves 80 pixels free on the left and right and 30 at the top,
    // since y counts from the bottom.
    profile.safeArea = Rect(80, 0, 1120, 690);
    rt.device().ApplyProfile(profile);
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeElement("Safe", canvas, {0, 0}, {100, 100});
    // The panel starts as a centred 100x100 element, so a match below means that anchors and size
    // were both replaced.
    panel->AddComponent<SafeArea>();
    ui().Layout();
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {80, 0, 1120, 690});
}

TEST_F(LayoutTest, DrawListsFollowCanvasOrderTreeOrderAndVisibility) {
    // The canvas drawn last is made first, so creation order cannot pass for sorting order.
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", -1);
    GameObject* a = MakeImage("A", top, {0, 0}, {10, 10});
    MakeImage("A1", a, {0, 0}, {10, 10});
    MakeImage("B", bottom, {0, 0}, {10, 10});
    GameObject* hidden = MakeImage("Hidden", top, {0, 0}, {10, 10});
    hidden->SetActive(false);
    GameObject* off = MakeImage("Off", top, {0, 0}, {10, 10});
    // The two excluded images differ in kind: one has an inactive object, the other an active
    // object whose Image component is disabled.
    off->GetComponent<Image>()->SetEnabled(false);
    rt.Step();
    const auto& lists = ui().DrawLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].canvas->GetName(), "Bottom");
    EXPECT_EQ(lists[1].canvas->GetName(), "Top");
    ASSERT_EQ(lists[1].items.size(), 2u);
    // A parent comes before its child, so A1 is painted over A.
    EXPECT_EQ(lists[1].items[0].object->GetName(), "A");
    EXPECT_EQ(lists[1].items[1].object->GetName(), "A1");
    // A disabled canvas draws nothing.
    bottom->GetComponent<Canvas>()->SetEnabled(false);
    rt.Step();
    // The canvas drops out of the result altogether; it does not leave an empty list behind.
    EXPECT_EQ(ui().DrawLists().size(), 1u);
}

TEST_F(LayoutTest, DrawItemsCarryWhatTheRendererNeeds) {
    GameObject* canvasObject = MakeCanvas();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    // This factor applies to everything on the canvas: the 50x20 image becomes 100x40 pixels
    // around (640, 360), and font size 12 becomes 24.
    scaler->scaleFactor = 2;
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    GameObject* image = MakeImage("Image", canvasObject, {0, 0}, {50, 20});
    auto* img = image->GetComponent<Image>();
    img->colour = Colour{1, 0, 0, 1};
    img->sprite = "textures/panel.png";
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;
    GameObject* label = MakeElement("Label", canvasObject, {0, 0}, {200, 40});
    auto* text = label->AddComponent<Text>();
    text->text = "Hi <color=#00FF00>there</color>";
    text->fontSize = 12;
    text->alignment = TextAnchor::MiddleCenter;
    text->maxVisibleCharacters = 5;
    rt.Step();
    const auto& items = ui().DrawLists().at(0).items;
    ASSERT_EQ(items.size(), 2u);
    const UIDrawItem& i0 = items[0];
    EXPECT_EQ(i0.kind, UIDrawItem::Kind::Image);
    UiTests::ExpectRect(i0.rect, {590, 340, 100, 40});
    // The group's alpha multiplies the image's own, 1 * 0.5, and leaves the red channel as it was.
    EXPECT_NEAR(i0.colour.a, 0.5f, 1e-5);
    EXPECT_NEAR(i0.colour.r, 1, 1e-5);
    EXPECT_EQ(i0.texture, "textures/panel.png");
    EXPECT_EQ(i0.imageType, Image::Type::Filled);
    EXPECT_NEAR(i0.fillAmount, 0.25f, 1e-6);
    const UIDrawItem& i1 = items[1];
    EXPECT_EQ(i1.kind, UIDrawItem::Kind::Text);
    // The limit of five counts visible characters only: "Hi " is three and "th" two, while the
    // colour tag counts for nothing.
    EXPECT_EQ(i1.text, "Hi th");
    EXPECT_NEAR(i1.fontSize, 24, 1e-4);
    EXPECT_EQ(i1.font, Text::DefaultFont);
    EXPECT_EQ(i1.alignment, TextAnchor::MiddleCenter);
    // The text is split where the colour changes, and the limit cuts the second run short. That
    // run takes green from its tag but still the group's alpha of 0.5.
    ASSERT_EQ(i1.runs.size(), 2u);
    EXPECT_EQ(i1.runs[1].text, "th");
    EXPECT_NEAR(i1.runs[1].colour.g, 1, 1e-5);
    EXPECT_NEAR(i1.runs[1].colour.a, 0.5f, 1e-5);
}

}  // namespace
