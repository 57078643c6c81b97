// The pieces of a scrolling list: a grid of cells, a content that grows with its layout, a scroll view that
// keeps its content inside the viewport, and a mask that clips drawing and pointers.
#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace Engine;
using UiTests::ExpectRect;

namespace {

struct ScrollListTest : UiTests::UiFixture {
    // A 300x200 element with its lower-left corner at (100, 100).
    GameObject* Panel(GameObject* canvas) {
        GameObject* panel = MakeElement("Panel", canvas, {0, 0}, {300, 200});
        auto* r = panel->GetComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {100, 100};
        return panel;
    }
    // A top-stretched content column of `count` 80-high rows, fitted to them, under `parent`.
    GameObject* Column(GameObject* parent, int count) {
        GameObject* content = MakeElement("Content", parent, {0, 0}, {0, 0});
        auto* r = content->GetComponent<RectTransform>();
        r->anchorMin = {0, 1};
        r->anchorMax = {1, 1};
        r->pivot = {0.5f, 1};
        auto* group = content->AddComponent<VerticalLayoutGroup>();
        group->padding = {0, 0, 10, 10};
        group->spacing = 5;
        group->childForceExpandHeight = false;
        content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < count; ++i) {
            GameObject* row = MakeImage("Row " + std::to_string(i), content, {0, 0}, {0, 80});
            row->AddComponent<LayoutElement>()->preferredHeight = 80;
        }
        return content;
    }
};

TEST_F(ScrollListTest, GridPlacesCellsByConstraintAlignmentAndOrder) {
    struct Case {
        const char* what;
        GridLayoutGroup::Constraint constraint;
        int count;
        TextAnchor alignment;
        bool reverse;
        Rect firstCell;   // the first child's screen rectangle
        Rect fourthCell;  // the fourth child's
    };
    // Cells of 60x40 with 10x5 spacing, padding 5 all round, in the 300x200 panel at (100, 100).
    const Case cases[] = {
        {"four columns fit, upper left", GridLayoutGroup::Constraint::Flexible, 5, TextAnchor::UpperLeft, false,
         {105, 255, 60, 40}, {315, 255, 60, 40}},
        {"two fixed columns, upper left", GridLayoutGroup::Constraint::FixedColumnCount, 5, TextAnchor::UpperLeft, false,
         {105, 255, 60, 40}, {175, 210, 60, 40}},
        {"two columns centred", GridLayoutGroup::Constraint::FixedColumnCount, 4, TextAnchor::MiddleCenter, false,
         {185, 202.5f, 60, 40}, {255, 157.5f, 60, 40}},
        {"reversed: the last child takes the first cell", GridLayoutGroup::Constraint::FixedColumnCount, 4,
         TextAnchor::UpperLeft, true, {175, 210, 60, 40}, {105, 255, 60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* canvas = MakeCanvas();
        GameObject* panel = Panel(canvas);
        auto* grid = panel->AddComponent<GridLayoutGroup>();
        grid->cellSize = {60, 40};
        grid->cellSpacing = {10, 5};
        grid->padding = {5, 5, 5, 5};
        grid->constraint = c.constraint;
        grid->childAlignment = c.alignment;
        grid->reverseArrangement = c.reverse;
        std::vector<GameObject*> cells;
        for (int i = 0; i < c.count; ++i) cells.push_back(MakeImage("Cell", panel, {0, 0}, {10, 10}));
        ui().Layout();
        ExpectRect(cells[0]->GetComponent<RectTransform>()->ScreenRect(), c.firstCell);
        ExpectRect(cells[3]->GetComponent<RectTransform>()->ScreenRect(), c.fourthCell);
        Object::DestroyImmediate(canvas);
    }
}

TEST_F(ScrollListTest, FittedContentGrowsWithItsRowsAndScrollsWithinTheViewport) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Panel(canvas);
    auto* scroll = panel->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = Column(panel, 4);
    scroll->content = content->GetComponent<RectTransform>();
    ui().Layout();
    // 10 + 4 x 80 + 3 x 5 + 10 = 355 high, from the panel's top edge down.
    ExpectRect(content->GetComponent<RectTransform>()->ScreenRect(), {100, 300 - 355, 300, 355});

    struct Scroll {
        float by;
        float expectedY;
        float normalised;
    };
    const Scroll steps[] = {
        {-50, 0, 0},       // past the start: stays at the start
        {100, 100, 100.0f / 155},
        {500, 155, 1},     // past the end: the last row's bottom meets the viewport's
        {-55, 100, 100.0f / 155},
    };
    for (const Scroll& s : steps) {
        scroll->ScrollBy({30, s.by});
        EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition.y, s.expectedY);
        EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition.x, 0) << "horizontal is off";
        EXPECT_NEAR(scroll->normalizedPosition().y, s.normalised, 1e-5);
    }
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition.y, 0);

    // A drag on a row reaches the scroll view above it.
    rt.Step();
    input().TouchDown(0, {250, 280});
    rt.Step();
    for (int i = 1; i <= 6; ++i) {
        input().TouchMove(0, {250, 280.0f + 10 * i});
        rt.Step();
    }
    input().TouchUp(0);
    rt.Step();
    EXPECT_GT(content->GetComponent<RectTransform>()->anchoredPosition.y, 0);
}

TEST_F(ScrollListTest, MaskClipsDrawingAndPointersOfWhatLiesBelowIt) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Panel(canvas);
    panel->AddComponent<RectMask2D>();
    GameObject* inside = MakeImage("Inside", panel, {0, 0}, {50, 50});
    // Half in the panel, half below its bottom edge (the panel spans y 100..300).
    GameObject* straddling = MakeImage("Straddling", panel, {0, -100}, {50, 60});
    GameObject* outsideMask = MakeImage("Beside", canvas, {0, 0}, {10, 10});
    ui().Layout();

    for (const UIDrawItem& item : ui().LastDrawLists().at(0).items) {
        SCOPED_TRACE(item.object ? item.object->GetName() : "?");
        bool masked = item.object.Get() == inside || item.object.Get() == straddling;
        EXPECT_EQ(item.clipped, masked);
        if (masked) ExpectRect(item.clipRect, {100, 100, 300, 200});
    }
    EXPECT_EQ(ui().Raycast({250, 90}), nullptr) << "the part below the mask takes no pointer";
    EXPECT_EQ(ui().Raycast({250, 110}), straddling);
    EXPECT_EQ(ui().Raycast(Centre(outsideMask)), outsideMask);
}

}  // namespace
