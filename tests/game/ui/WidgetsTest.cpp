/*
 * Exercises small interface components in a bare scene: press and release pairing, a bar stretched
 * between two points, a slideshow, and sprites that follow a toggle. The fixture supplies a
 * runtime without a project and a helper that makes positioned widgets. Bar and slideshow results
 * are read after stepped frames, while press and toggle changes are read straight after the call
 * that causes them. Pointer handlers are called directly, so no real input is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ButtonEvents.h"
#include "game/ui/ImageCycler.h"
#include "game/ui/LineBetweenObjects.h"
#include "game/ui/ToggleBackgroundSwitcher.h"
#include "game/ui/ToggleCheckmarkSwitcher.h"

namespace {

struct WidgetTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};

    WidgetTest() {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("core");
    }
    ~WidgetTest() override { Engine::Log::SetStderrEnabled(true); }

    // Position is relative to the parent when one is given: a widget at (0, 100) under one at
    // (100, 0) stands at (100, 100).
    Engine::RectTransform* Widget(const char* name, Engine::Vector2 position, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform());
        auto* rect = go->AddComponent<Engine::RectTransform>();
        rect->anchoredPosition = position;
        return rect;
    }
};

// A release is owed only while a press is active. Without it, a control switched off under the
// finger would stay pressed for its listeners.
TEST_F(WidgetTest, AHeldButtonSwitchedOffLetsGoOnce) {
    auto* button = rt.CreateGameObject("Brake")->AddComponent<Game::UI::ButtonEvents>();
    int downs = 0, ups = 0;
    button->OnPointerDownEvent.Subscribe([&] { ++downs; });
    button->OnPointerUpEvent.Subscribe([&] { ++ups; });
    Engine::PointerEventData press;

    button->SetEnabled(false);
    button->SetEnabled(true);
    EXPECT_EQ(ups, 0) << "not held: nothing to let go";

    button->OnPointerDown(press);
    EXPECT_TRUE(button->pressActive);
    button->SetEnabled(false);
    EXPECT_FALSE(button->pressActive);
    EXPECT_EQ(ups, 1);
    button->SetEnabled(true);
    // The press was already let go by the first switch-off, so a second one must not raise the
    // count again.
    button->SetEnabled(false);
    EXPECT_EQ(ups, 1);

    // Hiding the object while held lets go the same way.
    button->SetEnabled(true);
    button->OnPointerDown(press);
    button->gameObject()->SetActive(false);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

// Brings an angle reported in 0 to 360 into the range of the expected values: 315 becomes -45 and
// 270 becomes -90, while 180 stays as it is.
float SignedZ(const Engine::Transform* t) {
    float z = t->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST_F(WidgetTest, TheLineSpansItsTwoWidgets) {
    struct Case {
        const char* name;
        Engine::Vector2 a, b;
        Engine::Vector2 centre;
        float length, degrees;
    };
    // Each row gives the midpoint, distance and slope of its ends. For "rising" that is (50, 50),
    // the square root of 100² + 100², about 141.42, and 45 degrees. The upright rows have no x
    // difference, which a plain division of y by x could not handle.
    const Case cases[] = {
        {"rising", {0, 0}, {100, 100}, {50, 50}, 141.42136f, 45},
        {"falling", {0, 0}, {100, -100}, {50, -50}, 141.42136f, -45},
        {"flat", {-40, 10}, {60, 10}, {10, 10}, 100, 0},
        {"straight up", {10, 0}, {10, 50}, {10, 25}, 50, 90},
        {"straight down", {10, 0}, {10, -50}, {10, -25}, 50, -90},
    };
    for (const Case& c : cases) {
        Engine::RectTransform* a = Widget("A", c.a);
        Engine::RectTransform* b = Widget("B", c.b);
        Engine::RectTransform* bar = Widget("Line", {0, 0});
        bar->gameObject()->AddComponent<Engine::Image>();
        auto* line = bar->gameObject()->AddComponent<Game::UI::LineBetweenObjects>();
        line->SetObjects(a, b);
        rt.Step();
        EXPECT_NEAR(bar->anchoredPosition.x, c.centre.x, 1e-3) << c.name;
        EXPECT_NEAR(bar->anchoredPosition.y, c.centre.y, 1e-3) << c.name;
        EXPECT_NEAR(bar->sizeDelta.x, c.length, 1e-3) << c.name;
        // The height is a fixed constant, whatever the distance between the ends.
        EXPECT_EQ(bar->sizeDelta.y, Game::UI::LineBetweenObjects::Thickness) << c.name;
        EXPECT_NEAR(SignedZ(bar->transform()), c.degrees, 1e-3) << c.name;
    }
}

TEST_F(WidgetTest, TheLineOrdersItsEndsAddsTheSecondsHolderAndKeepsItsTurnWhenTheEndsMeet) {
    Engine::RectTransform* holder = Widget("Holder", {100, 0});
    Engine::RectTransform* right = Widget("Right", {0, 100}, holder->gameObject());
    Engine::RectTransform* left = Widget("Left", {-50, 0});
    Engine::RectTransform* bar = Widget("Line", {0, 0});
    auto* line = bar->gameObject()->AddComponent<Game::UI::LineBetweenObjects>();
    // Passed in the wrong order on purpose; the line has to swap them by x.
    line->SetObjects(right, left);
    EXPECT_EQ(line->object1.Get(), left) << "the smaller x first";
    EXPECT_EQ(line->object2.Get(), right);
    rt.Step();
    // From (-50, 0) to the holder's (100, 0) plus (0, 100).
    EXPECT_NEAR(bar->anchoredPosition.x, 25, 1e-3);
    EXPECT_NEAR(bar->anchoredPosition.y, 50, 1e-3);
    float turned = SignedZ(bar->transform());
    // The ends are 150 apart in x and 100 in y, so the turn is atan(100 / 150), about 33.69
    // degrees.
    EXPECT_NEAR(turned, std::atan(100.0f / 150.0f) * 180 / 3.14159265f, 1e-3);

    // Both ends on one point: no direction, so the bar keeps its turn and shrinks to nothing.
    left->anchoredPosition = {100, 100};
    rt.Step();
    EXPECT_NEAR(SignedZ(bar->transform()), turned, 1e-4);
    EXPECT_EQ(bar->sizeDelta.x, 0);
    EXPECT_TRUE(std::isfinite(bar->anchoredPosition.x));

    // A hidden end freezes the bar where it was.
    right->gameObject()->SetActive(false);
    // Had the bar still followed, its centre would move to x = (-300 + 100) / 2 = -100 instead of
    // staying at 100.
    left->anchoredPosition = {-300, -300};
    rt.Step();
    EXPECT_NEAR(bar->anchoredPosition.x, 100, 1e-3);
}

// The first picture shows from the start and again at the first change, so the changes read a, b,
// c, a after an opening a.
TEST_F(WidgetTest, TheCyclerShowsTheFirstPictureTwiceAndZoomsEachBy10Percent) {
    Engine::RectTransform* rect = Widget("Backdrop", {0, 0});
    rect->sizeDelta = {200, 100};
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    auto* cycler = rect->gameObject()->AddComponent<Game::UI::ImageCycler>();
    cycler->images = {"a.png", "b.png", "c.png"};
    rt.Step();
    EXPECT_EQ(image->sprite, "a.png");

    // What shows each time a picture starts, and when.
    std::vector<std::string> shown;
    std::vector<double> at;
    // The counter is watched rather than the sprite, because the first change puts the same
    // picture up again and would go unseen.
    int j = cycler->j;
    float widest = 0;
    double elapsed = 0;
    // A quarter is exact in binary, so adding it 26000 times gathers no rounding error in elapsed.
    const double frame = 0.25;
    // Changes fall near 1600, 3200, 4800 and 6400 seconds, so stopping at 6500 catches four and
    // ends well before a fifth at 8000.
    while (elapsed < 6500) {
        // Read before the step, so the width reached just before a change is still seen: 200 grown
        // by 10% is 220.
        widest = std::max(widest, rect->sizeDelta.x);
        rt.Step(frame);
        elapsed += frame;
        if (cycler->j != j) {
            j = cycler->j;
            shown.push_back(image->sprite);
            at.push_back(elapsed);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a.png", "b.png", "c.png", "a.png"}));
    ASSERT_EQ(at.size(), 4u);
    for (size_t k = 0; k < at.size(); ++k) EXPECT_NEAR(at[k], 1600.0 * static_cast<double>(k + 1), 2.0) << k;
    EXPECT_NEAR(widest, 220, 0.1) << "110% just before a change";
}

// With an empty list there is nothing to show, so neither the authored sprite nor the size may
// change.
TEST_F(WidgetTest, TheCyclerWithoutPicturesLeavesItsImageAlone) {
    Engine::RectTransform* rect = Widget("Backdrop", {0, 0});
    rect->sizeDelta = {200, 100};
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = "authored.png";
    rect->gameObject()->AddComponent<Game::UI::ImageCycler>();
    rt.StepSeconds(10, 0.25);
    EXPECT_EQ(image->sprite, "authored.png");
    EXPECT_EQ(rect->sizeDelta.x, 200);
}

TEST_F(WidgetTest, ToggleBackingsFollowAtOnceAndCheckmarksOnlyOnChange) {
    Engine::GameObject* go = rt.CreateGameObject("Toggle");
    auto* backing = go->AddComponent<Engine::Image>();
    auto* toggle = go->AddComponent<Engine::Toggle>();
    toggle->targetGraphic = backing;
    // Sets the starting value without raising the change event, so whatever the switchers show
    // after the first frame comes from their own start.
    toggle->SetIsOnWithoutNotify(true);
    auto* check = rt.CreateGameObject("Checkmark")->AddComponent<Engine::Image>();
    check->sprite = "authored.png";
    auto* background = go->AddComponent<Game::UI::ToggleBackgroundSwitcher>();
    background->on = "on-back.png";
    background->off = "off-back.png";
    auto* checkmark = go->AddComponent<Game::UI::ToggleCheckmarkSwitcher>();
    checkmark->checkmark = check;
    checkmark->on = "on-check.png";
    checkmark->off = "off-check.png";
    rt.Step();
    EXPECT_EQ(backing->sprite, "on-back.png");
    EXPECT_EQ(check->sprite, "authored.png") << "the value at creation is not applied";

    // No frame is stepped from here on: both switchers must react inside SetIsOn.
    toggle->SetIsOn(false);
    EXPECT_EQ(backing->sprite, "off-back.png");
    EXPECT_EQ(check->sprite, "off-check.png");
    toggle->SetIsOn(true);
    EXPECT_EQ(check->sprite, "on-check.png");
}

}  // namespace
