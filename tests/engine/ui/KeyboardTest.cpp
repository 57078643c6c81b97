/*
 * Drives an on-screen keyboard with simulated key and text input and checks the handle's text and
 * status, the prompt object that shows it, and what the game can read of the same input. Keys and
 * text are queued on the fixture's input and take effect when a frame is stepped, so the order of
 * queueing, opening and stepping decides each outcome. Two small components read input from their
 * own Update, which lets the tests compare the game's view of a key with the keyboard's.
 */
#include <memory>

#include "UiFixture.h"
#include "engine/core/TypeRegistration.h"
#include "engine/input/Input.h"
#include "engine/ui/KeyboardPrompt.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"

using namespace Engine;

namespace {

// What a back-key reader sees in its update: Escape pressed, and whether a keyboard held it.
class BackKeyProbe : public Component {
public:
    // Kept apart from the other counter so that a leaked Escape shows whether the keyboard was
    // still up when the game read it.
    int escapesWithKeyboard = 0;
    int escapesWithout = 0;
    void Update() override {
        if (!Input::GetKeyDown(KeyCode::Escape)) return;
        if (TouchScreenKeyboard::visible()) ++escapesWithKeyboard;
        else ++escapesWithout;
    }
};

// Opens a keyboard from its update when Return goes down, as a handler of that frame's input would.
class ReturnOpener : public Component {
public:
    std::shared_ptr<TouchScreenKeyboard> opened;
    void Update() override {
        // The check on opened limits this to one keyboard; opening again on a later Return would
        // cancel the first.
        if (Input::GetKeyDown(KeyCode::Return) && !opened) opened = TouchScreenKeyboard::Open();
    }
};

}  // namespace

AERO_TYPE(ReturnOpener, "Tests.UI.ReturnOpener", Engine::Component) {}
AERO_TYPE(BackKeyProbe, "Tests.UI.BackKeyProbe", Engine::Component) {}

namespace {

struct KeyboardTest : UiTests::UiFixture {
    // Down and up are both queued before a frame runs, so the press must register although the key
    // is already released. Two frames follow, so a check after this covers the frame after the
    // key's as well.
    void Press(KeyCode key) {
        input().KeyDown(key);
        input().KeyUp(key);
        rt.StepFrames(2);
    }
    GameObject* Prompt() { return rt.System<KeyboardPrompt>().promptObject(); }
    // Dereferences the prompt object unchecked, so a frame has to be stepped after Open before
    // calling it. A missing label comes back as text, which makes the comparison fail readably
    // instead of crashing.
    std::string Shown() {
        Transform* t = Prompt()->transform()->Find("Bar/Field/Text");
        return t != nullptr ? t->gameObject()->GetComponent<Text>()->text : "(no label)";
    }
};

TEST_F(KeyboardTest, TypedTextAndBackspaceFillItAndEnterConfirms) {
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    std::shared_ptr<TouchScreenKeyboard> k = TouchScreenKeyboard::Open();
    ASSERT_NE(k, nullptr);
    // The handle is visible as soon as Open returns; the prompt object is looked at only after the
    // next frame.
    EXPECT_TRUE(TouchScreenKeyboard::visible());
    EXPECT_EQ(k->status(), TouchScreenKeyboard::Status::Visible);
    rt.Step();
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_TRUE(Prompt()->activeInHierarchy());

    // The last character takes two bytes in UTF-8, which is what makes the Backspace check below
    // meaningful.
    input().TypeText("59mel\u00f6");
    rt.Step();
    EXPECT_EQ(k->text(), "59mel\u00f6");
    // The label holds the text plus a trailing caret bar, which never enters the keyboard's own
    // text.
    EXPECT_EQ(Shown(), "59mel\u00f6|");
    // Backspace takes a whole character, not a byte of it.
    Press(KeyCode::Backspace);
    EXPECT_EQ(k->text(), "59mel");
    input().TypeText("ons");
    rt.Step();
    EXPECT_TRUE(k->active());

    Press(KeyCode::Return);
    EXPECT_EQ(k->status(), TouchScreenKeyboard::Status::Done);
    EXPECT_EQ(k->text(), "59melons");
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    // The prompt object outlives the keyboard and is merely deactivated, so it can still be
    // dereferenced here.
    EXPECT_FALSE(Prompt()->activeSelf());
    // Later typing reaches no keyboard.
    input().TypeText("x");
    rt.Step();
    EXPECT_EQ(k->text(), "59melons");
}

TEST_F(KeyboardTest, EscapeCancelsAndTheBackKeyReaderDoesNotSeeIt) {
    GameObject* probe = rt.CreateGameObject("Probe", scene);
    auto* back = probe->AddComponent<BackKeyProbe>();
    std::shared_ptr<TouchScreenKeyboard> k = TouchScreenKeyboard::Open("draft");
    rt.Step();
    // No frame runs between the text and Escape, so both arrive together. The text is still taken
    // first, and cancelling keeps "draft!" instead of going back to "draft".
    input().TypeText("!");
    Press(KeyCode::Escape);
    EXPECT_EQ(k->status(), TouchScreenKeyboard::Status::Canceled);
    EXPECT_EQ(k->text(), "draft!");
    EXPECT_EQ(back->escapesWithKeyboard, 0);
    // Catches an Escape that closes the keyboard and is then read by the game as an ordinary back
    // key.
    EXPECT_EQ(back->escapesWithout, 0);
    // With no keyboard the back key is the game's again.
    Press(KeyCode::Escape);
    // Also shows that the probe works, so the zeros above are not those of a component that never
    // ran.
    EXPECT_EQ(back->escapesWithout, 1);
}

TEST_F(KeyboardTest, WhileOpenTheGameReadsNoKeysAndTheKeyAxesFallBack) {
    input().KeyDown(KeyCode::W);
    // The smoothed axis needs some frames to rise. W is never released in this test, which the
    // last checks rely on.
    rt.StepFrames(10);
    ASSERT_GT(Input::GetAxis("Vertical"), 0.0f);
    std::shared_ptr<TouchScreenKeyboard> k = TouchScreenKeyboard::Open();
    rt.Step();
    // A code typed into the prompt is letters the game would otherwise act on.
    input().KeyDown(KeyCode::M);
    // The key and the text are separate events: M is what the game could read, "m" is what the
    // keyboard takes.
    input().TypeText("m");
    rt.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::M));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    // The raw axis drops at once, while the smoothed one gets 30 frames to sink back to zero.
    rt.StepFrames(30);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    input().KeyUp(KeyCode::M);
    Press(KeyCode::Return);
    EXPECT_EQ(k->status(), TouchScreenKeyboard::Status::Done);
    EXPECT_EQ(k->text(), "m");
    // Closed, the keys still held are the game's again.
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(KeyboardTest, InputOfTheFrameItOpensInIsNotItsOwn) {
    auto* opener = rt.CreateGameObject("Opener", scene)->AddComponent<ReturnOpener>();
    // Text and Return are queued before the frame in which the opener reacts. Were they given to
    // the new keyboard, it would hold "early" and be confirmed at once.
    input().TypeText("early");
    input().KeyDown(KeyCode::Return);
    rt.Step();
    ASSERT_NE(opener->opened, nullptr);
    EXPECT_TRUE(opener->opened->active());
    EXPECT_EQ(opener->opened->text(), "");
    input().KeyUp(KeyCode::Return);
    input().TypeText("late");
    rt.Step();
    EXPECT_TRUE(opener->opened->active());
    EXPECT_EQ(opener->opened->text(), "late");
}

TEST_F(KeyboardTest, OpeningAnotherCancelsTheOneStillOpen) {
    std::shared_ptr<TouchScreenKeyboard> first = TouchScreenKeyboard::Open("a");
    std::shared_ptr<TouchScreenKeyboard> second = TouchScreenKeyboard::Open("b");
    EXPECT_EQ(first->status(), TouchScreenKeyboard::Status::Canceled);
    EXPECT_TRUE(second->active());
    rt.Step();
    Press(KeyCode::Return);
    // Return goes to the open keyboard only; the cancelled handle must not turn to Done.
    EXPECT_EQ(first->status(), TouchScreenKeyboard::Status::Canceled);
    EXPECT_EQ(second->status(), TouchScreenKeyboard::Status::Done);
    EXPECT_EQ(second->text(), "b");
}

TEST_F(KeyboardTest, ThePromptDrawsOverEveryCanvasAndShowsMarkupAsTyped) {
    // A high sorting order gives the prompt a canvas to beat; the last draw list is the one drawn
    // on top.
    MakeCanvas("Menu", 100);
    std::shared_ptr<TouchScreenKeyboard> k = TouchScreenKeyboard::Open();
    rt.Step();
    input().TypeText("<b>x</b>");
    rt.Step();
    EXPECT_EQ(Shown(), "<b>x</b>|");
    const auto& lists = ui().LastDrawLists();
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back().canvas.Get(), Prompt()->GetComponent<Canvas>());
}

}  // namespace
