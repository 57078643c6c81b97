/*
 * Checks sliders, toggles and their groups, buttons, rich text and widgets loaded from a JSON
 * scene. Widgets are driven both by direct calls and by simulated touches, and listeners record
 * the values they are told, so a test can tell a changed state from a notified one. Visual results
 * are read from rectangles, tints or the draw lists, the last of these after a stepped frame.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace Engine;

namespace {

struct WidgetsTest : UiTests::UiFixture {
    GameObject* canvas = MakeCanvas();

    // A horizontal slider 200 wide at the screen centre, with a fill area and a fill.
    Slider* MakeSlider(GameObject** fillOut = nullptr) {
        GameObject* go = MakeImage("Slider", canvas, {0, 0}, {200, 20});
        GameObject* area = MakeElement("Fill Area", go, {0, 0}, {0, 0});
        area->GetComponent<RectTransform>()->Stretch();
        // The fill has no size of its own. Its width comes from its anchors within the stretched
        // area, so the slider can show a value by moving them.
        GameObject* fill = MakeImage("Fill", area, {0, 0}, {0, 0});
        auto* s = go->AddComponent<Slider>();
        s->fillRect = fill->GetComponent<RectTransform>();
        if (fillOut != nullptr) *fillOut = fill;
        return s;
    }

    // The starting state is set silently and the listener is added last, so neither it nor joining
    // the group shows in the log. Later changes log the name with "+" for on and "-" for off. The
    // listener keeps its own copy of the name but only a pointer to the log, which must outlive
    // the changes it records.
    Toggle* MakeToggle(const std::string& name, ToggleGroup* group, bool on, std::vector<std::string>* log) {
        GameObject* go = MakeImage(name, canvas, {0, 0}, {20, 20});
        auto* t = go->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(on);
        t->SetGroup(group);
        if (log != nullptr)
            t->onValueChanged.AddListener([log, name](bool v) { log->push_back(name + (v ? "+" : "-")); });
        return t;
    }
};

TEST_F(WidgetsTest, SliderClampsRoundsAndNotifiesOnlyOnAChange) {
    Slider* s = MakeSlider();
    s->minValue = -1;
    s->maxValue = 1;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(0.25f);
    s->SetValue(0.25f);
    s->SetValue(5);
    s->SetValue(-5);
    // The repeated 0.25 adds nothing, and 5 and -5 arrive already clamped to the range of -1 to 1.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, -1}));
    s->SetValueWithoutNotify(0);
    EXPECT_FLOAT_EQ(s->value(), 0);
    // 0 lies halfway between -1 and 1.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
    s->SetWholeNumbers(true);
    s->SetValue(0.6f);
    EXPECT_FLOAT_EQ(s->value(), 1);
    // A narrower range pulls the value in, and says so.
    s->SetWholeNumbers(false);
    // The value is 1 from the rounding of 0.6. Whole numbers are off again by now, so it can
    // settle on 0.5.
    s->SetMaxValue(0.5f);
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_FLOAT_EQ(seen.back(), 0.5f);
    // Reaching the minimum exactly.
    s->minValue = 0;
    s->SetValue(-0.0001f);
    // An exact comparison: the clamp must give the minimum itself, not a value close to it.
    EXPECT_EQ(s->value(), 0.0f);
}

TEST_F(WidgetsTest, SliderFollowsPressAndDragAlongItsTrackAndMovesItsFill) {
    GameObject* fill = nullptr;
    Slider* s = MakeSlider(&fill);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The track runs x 540..740: a press at 590 is a quarter.
    input().TouchDown(0, {590, 360});
    rt.Step();
    // (590 - 540) / 200 = 0.25.
    EXPECT_NEAR(s->value(), 0.25f, 1e-4);
    // Sliders drag at once, without the threshold.
    input().TouchMove(0, {595, 360});
    rt.Step();
    // (595 - 540) / 200 = 0.275, after a move of only 5 px.
    EXPECT_NEAR(s->value(), 0.275f, 1e-4);
    // The finger is now far past the track's end at 740. The drag goes on outside the slider, and
    // the value stops at 1.
    input().TouchMove(0, {900, 360});
    rt.Step();
    EXPECT_FLOAT_EQ(s->value(), 1);
    input().TouchUp(0);
    rt.StepFrames(2);
    // One notification each for 0.25, 0.275 and 1; the release adds none.
    EXPECT_EQ(seen.size(), 3u);
    s->SetValue(0.5f);
    auto* fr = fill->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(fr->anchorMax.x, 0.5f);
    // Half of the 200 wide track.
    EXPECT_NEAR(fr->ScreenRect().width, 100, 1e-3);
    // Right to left: the fill grows from the right.
    s->SetDirection(Slider::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(fr->anchorMin.x, 0.5f);
    EXPECT_FLOAT_EQ(fr->anchorMax.x, 1);
    // Not interactable: presses do nothing.
    s->interactable = false;
    // A press at 700 would give 0.8 from the left or 0.2 from the right, so a value still at 0.5
    // shows it was ignored.
    Tap(0, {700, 360});
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
}

TEST_F(WidgetsTest, ToggleNotifiesOnChangeOnlyAndClicksFlipIt) {
    std::vector<std::string> log;
    Toggle* t = MakeToggle("T", nullptr, false, &log);
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    t->SetIsOn(false);
    // Only the first call logs: the second changes nothing, the third is silent, and by the fourth
    // the toggle is already off.
    EXPECT_EQ(log, (std::vector<std::string>{"T+"}));
    Tap(0, {640, 360});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(log.back(), "T+");
    t->interactable = false;
    Tap(0, {640, 360});
    EXPECT_TRUE(t->isOn());
}

TEST_F(WidgetsTest, GroupTurnsTheOldOneOffFirstAndKeepsTheLastOneOn) {
    GameObject* groupObject = MakeElement("Group", canvas, {0, 0}, {0, 0});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    Toggle* a = MakeToggle("A", group, true, &log);
    Toggle* b = MakeToggle("B", group, false, &log);
    b->SetIsOn(true);
    // The old toggle reports off before the new one reports on, so a listener does not hear of two
    // being on at once.
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "B+"}));
    EXPECT_FALSE(a->isOn());
    // The only one on cannot be turned off.
    log.clear();
    b->SetIsOn(false);
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(log.empty());
    group->allowSwitchOff = true;
    b->SetIsOn(false);
    EXPECT_EQ(log, (std::vector<std::string>{"B-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
    // Without switch-off, the group's first step turns one on.
    group->allowSwitchOff = false;
    // Both toggles are off here, and the group picks A, the one made first.
    group->EnsureValidState();
    EXPECT_TRUE(a->isOn());
    // This clears the group even though switching off is not allowed, and leaves that setting as
    // it was.
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_FALSE(group->allowSwitchOff);
}

TEST_F(WidgetsTest, CheckMarkShowsOnlyWhileOn) {
    Toggle* t = MakeToggle("T", nullptr, false, nullptr);
    GameObject* check = MakeImage("Check", t->gameObject(), {0, 0}, {10, 10});
    t->graphic = check->GetComponent<Image>();
    t->SetIsOn(true);
    rt.Step();
    // The mark is a child of the toggle, so it is drawn after it and is the last item. When off it
    // stays in the list with an alpha of 0.
    EXPECT_NEAR(ui().DrawLists()[0].items.back().colour.a, 1, 1e-5);
    t->SetIsOn(false);
    rt.Step();
    EXPECT_NEAR(ui().DrawLists()[0].items.back().colour.a, 0, 1e-5);
}

TEST_F(WidgetsTest, ButtonTintShowsPressedAndDisabledStates) {
    GameObject* go = MakeImage("B", canvas, {0, 0}, {100, 100});
    auto* button = go->AddComponent<Button>();
    auto* image = go->GetComponent<Image>();
    input().TouchDown(0, {640, 360});
    rt.Step();
    EXPECT_NEAR(image->tint.r, button->colors.pressedColor.r, 1e-5);
    input().TouchUp(0);
    rt.StepFrames(2);
    EXPECT_NEAR(image->tint.r, button->colors.normalColor.r, 1e-5);
    button->interactable = false;
    rt.Step();
    // The button's image is the only one on the canvas, so it is item 0. The disabled look is read
    // from what is drawn, not from the tint field.
    EXPECT_NEAR(ui().DrawLists()[0].items[0].colour.a, button->colors.disabledColor.a, 1e-5);
}

TEST_F(WidgetsTest, RichTextRunsAndVisibleCharacters) {
    struct Case {
        const char* text;
        int maxVisible;
        const char* plain;
        int runs;
    };
    // A run is a stretch of one style, so "bold", " and " and "it" make three. A limit of -1 shows
    // everything. Otherwise it counts characters, not tags or bytes: in the last case two
    // characters take three bytes. Unknown tags stay as text.
    const Case cases[] = {
        {"plain", -1, "plain", 1},
        {"<b>bold</b> and <i>it</i>", -1, "bold and it", 3},
        {"a <color=#FF0000>red <size=20>big</size></color>!", -1, "a red big!", 4},
        {"<color=#FF0000>abc</color>def", 4, "abcd", 2},
        {"a < b and <unknown>", -1, "a < b and <unknown>", 1},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = RichText::Parse(c.text, true, Colour::White(), 10, false, false, c.maxVisible);
        EXPECT_EQ(r.plain, c.plain);
        EXPECT_EQ(static_cast<int>(r.runs.size()), c.runs);
    }
    // The tags overlap instead of nesting. Closing bold leaves the colour open, so x is bold and
    // green, y is green only, and z is back to the white base colour.
    auto styled = RichText::Parse("<b><color=#00FF00>x</b>y</color>z", true, Colour::White(), 10, false, false);
    ASSERT_EQ(styled.runs.size(), 3u);
    EXPECT_TRUE(styled.runs[0].bold);
    EXPECT_FALSE(styled.runs[1].bold);
    EXPECT_NEAR(styled.runs[1].colour.g, 1, 1e-5);
    EXPECT_NEAR(styled.runs[1].colour.r, 0, 1e-5);
    EXPECT_NEAR(styled.runs[2].colour.r, 1, 1e-5);
    // Tags do not count: 6 letters, a space and 10 letters make 17. With rich text off, the tags
    // are plain text and all 8 characters count.
    EXPECT_EQ(RichText::VisibleLength("<color=#123456>thirty</color> characters", true), 17);
    EXPECT_EQ(RichText::VisibleLength("<b>x</b>", false), 8);
}

TEST_F(WidgetsTest, ScenesAuthorWidgetsAndBindTheirEvents) {
    // Objects refer to each other by id: "parent" places them under the canvas, and the button's
    // "ref" points its click at the label's text component.
    const char* doc = R"({"objects":[
      {"id":"c","name":"Canvas","components":[{"type":"Engine.RectTransform"},{"type":"Engine.Canvas","fields":{"sortingOrder":3}}]},
      {"id":"l","name":"Label","parent":"c","components":[
         {"type":"Engine.RectTransform","fields":{"sizeDelta":[300,40]}},
         {"type":"Engine.Text","id":"text","fields":{"text":"Idle","alignment":"MiddleCenter","colour":"#FFCC00"}}]},
      {"id":"b","name":"Play","parent":"c","components":[
         {"type":"Engine.RectTransform","fields":{"anchoredPosition":[0,-100],"sizeDelta":[160,60]}},
         {"type":"Engine.Image"},
         {"type":"Engine.Button","fields":{"onClick":[{"target":{"ref":"l","type":"Engine.Text"},"op":"SetText","arg":"Go!"}]}}]},
      {"id":"s","name":"Throttle","parent":"c","components":[
         {"type":"Engine.RectTransform"},{"type":"Engine.Slider","fields":{"minValue":0,"maxValue":10,"value":20,"wholeNumbers":true}}]}
    ]})";
    std::vector<std::string> errors;
    ASSERT_NE(rt.LoadSceneFromJson(JsonValue::parse(doc), "authored", -1, &errors), nullptr);
    // The first error is read only if the check fails, when the list has at least one.
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* play = rt.FindObjectByName("Play");
    Tap(0, Centre(play));
    EXPECT_EQ(rt.FindObjectByName("Label")->GetComponent<Text>()->text, "Go!");
    // Authored values are clamped when the slider comes alive.
    EXPECT_FLOAT_EQ(rt.FindObjectByName("Throttle")->GetComponent<Slider>()->value(), 10);
}

}  // namespace
