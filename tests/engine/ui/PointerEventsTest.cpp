/*
 * Checks how touches and the mouse turn into UI events: hit testing, bubbling, clicks, drags,
 * hover and cancellation. Tests build images on a canvas of the 1280x720 screen, queue input
 * through input() and then step the runtime, which is when the queued input reaches the handlers.
 * The number of steps between an input and its assertion therefore matters. Results are read from
 * Recorder's log, from counters, or by asking ui() what lies under a point.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"

using namespace Engine;

namespace {

// Records every pointer event it receives, with the pointer and position.
class Recorder : public Component, public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                 public IPointerUpHandler, public IPointerClickHandler, public IBeginDragHandler, public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> log;
    // Written by OnDrag alone, so it means something only once the log holds a "drag".
    Vector2 lastDelta;
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override {
        Note("drag", e);
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
    // Gives the log as one space-separated string, so a single comparison checks both which events
    // came and their order. An empty log gives an empty string.
    std::string Joined() const {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    // Note adds one id here for each entry in log. Clearing log alone, as one test does, leaves
    // these ids in place.
    std::vector<int> pointers;

private:
    void Note(const char* what, const PointerEventData& e) {
        log.push_back(what);
        pointers.push_back(e.pointerId);
    }
};

// Only takes presses and clicks (no drag handler).
class ClickOnly : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    int downs = 0, clicks = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// The canvas is made after the UiFixture constructor has run, so the screen already has its size
// by then.
struct PointerEventsTest : UiTests::UiFixture {
    GameObject* canvas = MakeCanvas();
};

TEST_F(PointerEventsTest, TheTopmostRaycastTargetIsHit) {
    GameObject* back = MakeImage("Back", canvas, {0, 0}, {400, 400});
    GameObject* front = MakeImage("Front", canvas, {0, 0}, {100, 100});
    GameObject* ghost = MakeImage("Ghost", canvas, {0, 0}, {50, 50});
    ghost->GetComponent<Image>()->raycastTarget = false;
    GameObject* overlay = MakeCanvas("Overlay", 10);
    GameObject* corner = MakeImage("Corner", overlay, {150, 150}, {60, 60});
    // Layout is called directly because this test never steps a frame.
    ui().Layout();
    EXPECT_EQ(ui().Raycast({640, 360}), front);          // the ghost above it does not take pointers
    // Front reaches 50 from the centre and Back 200, so a point 120 to the right misses Front and
    // lands on Back. Corner covers 120 to 180 from the centre on both axes, which is also inside
    // Back, so only the canvas order decides that hit.
    EXPECT_EQ(ui().Raycast({640 + 120, 360}), back);
    EXPECT_EQ(ui().Raycast({640 + 150, 360 + 150}), corner);  // a higher canvas wins over later siblings
    EXPECT_EQ(ui().Raycast({10, 10}), nullptr);
    // The list runs from the topmost hit down, and Ghost is left out of it altogether.
    auto all = ui().RaycastAll({640, 360});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], front);
    EXPECT_EQ(all[1], back);
    // A group that does not block takes its branch out of hit tests.
    front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui().Layout();
    EXPECT_EQ(ui().Raycast({640, 360}), back);
}

TEST_F(PointerEventsTest, TapOnAButtonClicksOnceInTheFrameItLifts) {
    GameObject* go = MakeImage("Button", canvas, {0, 0}, {200, 80});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Both changes are queued before any frame runs. The press is delivered in the first step and
    // the lift in the second, so a tap shorter than a frame still gives a full click.
    input().TouchDown(0, {640, 360});
    input().TouchUp(0);
    rt.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->isPointerDown());
    EXPECT_TRUE(ui().IsPointerOverUI(0));
    rt.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPointerDown());
    // Further frames must not repeat the click, and a lifted finger no longer counts as being over
    // the UI.
    rt.StepFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui().IsPointerOverUI(0));
}

TEST_F(PointerEventsTest, ClickNeedsTheReleaseOverThePressedObjectAndAnInteractableWidget) {
    GameObject* go = MakeImage("Button", canvas, {0, 0}, {200, 80});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Pressed on it, lifted elsewhere.
    input().TouchDown(0, {640, 360});
    rt.Step();
    // The button covers x 540 to 740 and y 320 to 400, so (100, 100) is well outside it. The step
    // after each input gives the press, the move and the lift frames of their own.
    input().TouchMove(0, {100, 100});
    rt.Step();
    input().TouchUp(0);
    rt.StepFrames(2);
    EXPECT_EQ(clicks, 0);
    // Not interactable: the press still lands on it (nothing below is hit) but it does not click.
    button->interactable = false;
    Tap(0, {640, 360});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui().Raycast({640, 360}), go);
    // Turning the flag back on and tapping the same point shows that the flag alone held the click
    // back.
    button->interactable = true;
    Tap(0, {640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, EventsBubbleToTheNearestObjectWithAHandler) {
    GameObject* panel = MakeImage("Panel", canvas, {0, 0}, {400, 400});
    auto* rec = panel->AddComponent<Recorder>();
    GameObject* icon = MakeImage("Icon", panel, {0, 0}, {50, 50});  // no handler of its own
    (void)icon;
    // The icon is on top at the centre, so it is what the finger hits, and the panel gets the
    // events as the nearest ancestor with handlers. For a touch, the exit follows the lift, since
    // the pointer is then gone.
    Tap(3, {640, 360});
    EXPECT_EQ(rec->Joined(), "enter down up click exit");
    // Five entries of the value 3, one for each event, not the two values 5 and 3.
    EXPECT_EQ(rec->pointers, std::vector<int>(5, 3));
}

TEST_F(PointerEventsTest, DragStartsPastTheThresholdAndEndsAtRelease) {
    GameObject* panel = MakeImage("Panel", canvas, {0, 0}, {600, 600});
    auto* rec = panel->AddComponent<Recorder>();
    input().TouchDown(0, {640, 360});
    rt.Step();
    input().TouchMove(0, {646, 360});  // 6 px: still a press
    rt.Step();
    EXPECT_EQ(rec->Joined(), "enter down");
    input().TouchMove(0, {652, 360});  // 12 px from the press
    rt.Step();
    EXPECT_EQ(rec->Joined(), "enter down begin drag");
    // The delta is the movement since the previous frame, 652 - 646 = 6, not the 12 px since the
    // press. The begin and the first drag arrive in the same frame.
    EXPECT_NEAR(rec->lastDelta.x, 6, 1e-4);
    rt.Step();  // no movement, no drag event
    input().TouchMove(0, {700, 360});
    rt.Step();
    // At x 700 the finger is still inside the panel, which covers 340 to 940. The release frame
    // delivers the up and the click before the end of the drag.
    input().TouchUp(0);
    rt.Step();
    // The press and the release were on the same object, so it still clicks.
    EXPECT_EQ(rec->Joined(), "enter down begin drag drag up click end exit");
}

TEST_F(PointerEventsTest, ADragTakenByAParentEndsTheChildsPressWithoutAClick) {
    GameObject* list = MakeImage("List", canvas, {0, 0}, {600, 600});
    auto* dragger = list->AddComponent<Recorder>();
    GameObject* item = MakeImage("Item", list, {0, 0}, {100, 100});
    auto* child = item->AddComponent<ClickOnly>();
    input().TouchDown(0, {640, 360});
    rt.Step();
    EXPECT_EQ(child->downs, 1);
    // 40 px is past the drag threshold but still inside the item, which reaches 50 from its
    // centre. The item has no drag handler, so the drag goes to the list.
    input().TouchMove(0, {640, 400});
    rt.Step();
    // The finger comes back to where it pressed and lifts over the item. There is still no click,
    // because the press was given up when the list took the drag.
    input().TouchMove(0, {640, 360});
    rt.Step();
    input().TouchUp(0);
    rt.StepFrames(2);
    EXPECT_EQ(child->clicks, 0);
    // No "down", "up" or "click" shows here: the item's own handler took the press, so the list
    // was never the pressed object.
    EXPECT_EQ(dragger->Joined(), "enter begin drag drag end exit");
}

TEST_F(PointerEventsTest, FingersAreSeparatePointersAndAFullScreenImageBlocksWhatIsBelow) {
    GameObject* left = MakeImage("Left", canvas, {-400, 0}, {200, 200});
    GameObject* right = MakeImage("Right", canvas, {400, 0}, {200, 200});
    auto* l = left->AddComponent<Recorder>();
    auto* r = right->AddComponent<Recorder>();
    // The images are centred at x 240 and 1040 and cover y 260 to 460, so fingers 0 and 1 each
    // press one and finger 2, at y 700, touches nothing.
    input().TouchDown(0, {240, 360});
    input().TouchDown(1, {1040, 360});
    input().TouchDown(2, {640, 700});
    rt.Step();
    EXPECT_TRUE(ui().IsPointerOverUI(0));
    EXPECT_TRUE(ui().IsPointerOverUI(1));
    EXPECT_FALSE(ui().IsPointerOverUI(2));
    EXPECT_TRUE(ui().IsAnyPointerOverUI());
    input().TouchUp(1);
    rt.StepFrames(2);
    EXPECT_EQ(r->Joined(), "enter down up click exit");
    // Finger 1 has gone through its whole sequence while finger 0, still held, has added nothing
    // to its own.
    EXPECT_EQ(l->Joined(), "enter down");
    input().TouchUp(0);
    input().TouchUp(2);
    rt.StepFrames(2);

    l->log.clear();
    // The zero size is then stretched over the whole canvas. Its order of 50 puts it above the
    // first canvas, so the left image does not even get an enter.
    GameObject* blocker = MakeImage("Blocker", MakeCanvas("Modal", 50), {0, 0}, {0, 0});
    blocker->GetComponent<RectTransform>()->Stretch();
    Tap(0, {240, 360});
    EXPECT_EQ(l->Joined(), "");
    EXPECT_EQ(ui().Raycast({240, 360}), blocker);
}

TEST_F(PointerEventsTest, TheMouseIsPointerMinusOneAndHovers) {
    GameObject* go = MakeImage("Target", canvas, {0, 0}, {100, 100});
    auto* rec = go->AddComponent<Recorder>();
    // Until the mouse has moved over something, it is not over the UI.
    EXPECT_FALSE(ui().IsPointerOverUI(-1));
    input().MouseMove({640, 360});
    rt.Step();
    EXPECT_TRUE(ui().IsPointerOverUI(-1));
    // Press and release are queued together, so two frames are needed, as for a tap.
    input().MouseButton(0, true);
    input().MouseButton(0, false);
    rt.StepFrames(2);
    input().MouseMove({10, 10});
    rt.Step();
    EXPECT_FALSE(ui().IsPointerOverUI());
    EXPECT_EQ(rec->Joined(), "enter down up click exit");
    EXPECT_EQ(rec->pointers.front(), -1);
}

TEST_F(PointerEventsTest, EventTriggerRunsItsEntriesAndCodeListeners) {
    GameObject* go = MakeImage("Zone", canvas, {0, 0}, {100, 100});
    auto* trigger = go->AddComponent<EventTrigger>();
    int downs = 0;
    std::vector<PointerEventType> seen;
    trigger->Entry(PointerEventType::PointerDown).AddListener([&] { ++downs; });
    trigger->onEvent.Subscribe([&](PointerEventType t, const PointerEventData&) { seen.push_back(t); });
    Tap(0, {640, 360});
    EXPECT_EQ(downs, 1);
    // onEvent reports events of every kind seen here while the entry runs for its own type only,
    // hence one count against at least three. The press is at index 1 because the enter comes
    // before it.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], PointerEventType::PointerDown);
}

TEST_F(PointerEventsTest, SyntheticEventsAndCodeClicksReachTheirTargets) {
    GameObject* go = MakeImage("Button", canvas, {0, 0}, {100, 100});
    auto* button = go->AddComponent<Button>();
    auto* rec = go->AddComponent<Recorder>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // This reaches the handler at once, with no press before it and no frame stepped, and does not
    // cause a click.
    UISystem::SendPointerUp(go);
    EXPECT_EQ(rec->Joined(), "up");
    std::string why;
    EXPECT_TRUE(ui().Click(go, &why));
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    EXPECT_FALSE(ui().Click(go, &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos);
    // The button is still not interactable at this point, yet the reason must now say that the
    // object is not active.
    go->SetActive(false);
    EXPECT_FALSE(ui().Click(go, &why));
    EXPECT_NE(why.find("not active"), std::string::npos);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, AFingerThatIsCanceledLetsGoWithoutAClick) {
    GameObject* go = MakeImage("Button", canvas, {0, 0}, {100, 100});
    auto* rec = go->AddComponent<Recorder>();
    input().TouchDown(0, {640, 360});
    rt.Step();
    // The finger has not moved off the object, so an ordinary lift here would click. A cancel
    // still sends the up and the exit, so handlers can drop their pressed state.
    input().ReleaseAll();
    rt.StepFrames(2);
    EXPECT_EQ(rec->Joined(), "enter down up exit");
}

}  // namespace
