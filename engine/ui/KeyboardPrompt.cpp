/*
 * Stands in for a device's on-screen keyboard with a text bar fed by the physical keys. Open hands
 * out a shared keyboard object and captures the keys, EndFrame applies each frame's typing to it,
 * and Close records the outcome and releases the keys. One keyboard is open at a time. The bar's
 * objects are built on first use, then hidden and shown again.
 */
#include "engine/ui/KeyboardPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace Engine {

namespace {

// Above every authored canvas.
constexpr int PromptSortingOrder = 30000;

GameObject* Element(Runtime& rt, const std::string& name, GameObject* parent, Scene* scene) {
    GameObject* go = rt.CreateGameObject(name, scene);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace

KeyboardPrompt::KeyboardPrompt(Runtime& runtime) : runtime(runtime) {
    // Created first, the interface module lays out before this one in every frame's end step.
    runtime.System<UISystem>();
    runtime.System<InputState>();
}

std::shared_ptr<TouchScreenKeyboard> KeyboardPrompt::Open(const std::string& text) {
    // The earlier holder sees Canceled rather than a keyboard that stays open without receiving
    // keys.
    if (open) Close(TouchScreenKeyboard::Status::Canceled);
    open = std::make_shared<TouchScreenKeyboard>();
    open->typed = text;
    // EndFrame skips this frame, so the key press that opened the prompt is not also typed into
    // it; an Enter would otherwise finish it at once.
    openedFrame = runtime.clock().frameCount();
    runtime.System<InputState>().SetKeysCaptured(true);
    ShowPrompt(true);
    return open;
}

GameObject* KeyboardPrompt::promptObject() const { return root.Get(); }

void KeyboardPrompt::Close(TouchScreenKeyboard::Status how) {
    if (!open) return;
    // The outcome is written before the reference is dropped. The caller's own pointer stays valid
    // and can still read the text and state.
    open->state = how;
    open.reset();
    runtime.System<InputState>().SetKeysCaptured(false);
    ShowPrompt(false);
}

void KeyboardPrompt::EndFrame() {
    if (!open || runtime.clock().frameCount() == openedFrame) return;
    const InputState& input = runtime.System<InputState>();
    // Compared at the end, so a letter typed and erased within one frame counts as no change.
    std::string before = open->typed;
    open->typed += input.inputString();
    if (input.RawKeyDown(KeyCode::Backspace) && !open->typed.empty()) {
        // Backspace removes a whole code point, not a byte: cutting one byte from a two-byte
        // letter would leave broken UTF-8.
        std::u32string points = Utf8::Decode(open->typed);
        points.pop_back();
        open->typed = Utf8::Encode(points);
    }
    // Tested after the typing is added, so letters arriving in the same frame as Enter are kept.
    // Enter wins when Escape is pressed too.
    if (input.RawKeyDown(KeyCode::Return) || input.RawKeyDown(KeyCode::KeypadEnter)) {
        Close(TouchScreenKeyboard::Status::Done);
    } else if (input.RawKeyDown(KeyCode::Escape)) {
        Close(TouchScreenKeyboard::Status::Canceled);
    } else if (open->typed != before) {
        ShowPrompt(true);
    } else {
        // Nothing visible changed, so the extra layout is skipped.
        return;
    }
    // The interface module has laid out this frame already: draw the change in this frame, not the next.
    runtime.System<UISystem>().Layout();
}

void KeyboardPrompt::EnsurePrompt() {
    // Both handles must be live. If the label alone was destroyed, the remaining objects are
    // removed and the prompt is built anew.
    if (root && label) return;
    if (GameObject* stale = root.Get()) Object::DestroyImmediate(stale);
    Scene* scene = runtime.survivorScene();
    GameObject* go = runtime.CreateGameObject(ObjectName, scene);
    // Inactive while it is being put together; ShowPrompt switches it on once the text is set.
    go->SetActive(false);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = PromptSortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    // On a 1920x1080 screen both ratios to the reference are 1.5, so the 150-unit bar is 225
    // pixels high.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;

    // A bar across the bottom of the screen, where the device's keyboard would rise.
    GameObject* bar = Element(runtime, "Bar", go, scene);
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->anchorMin = {0, 0};
    barRect->anchorMax = {1, 0};
    barRect->pivot = {0.5f, 0};
    barRect->anchoredPosition = {0, 0};
    barRect->sizeDelta = {0, 150};
    bar->AddComponent<Image>()->colour = Colour(0.08f, 0.09f, 0.11f, 0.94f);

    GameObject* field = Element(runtime, "Field", bar, scene);
    auto* fieldRect = field->GetComponent<RectTransform>();
    // Hangs from the bar's top edge: 20 units down and 70 high, it spans 60 to 130 above the bar's
    // bottom. The width of -80 leaves 40 units free on each side.
    fieldRect->anchorMin = {0, 1};
    fieldRect->anchorMax = {1, 1};
    fieldRect->pivot = {0.5f, 1};
    fieldRect->anchoredPosition = {0, -20};
    fieldRect->sizeDelta = {-80, 70};
    field->AddComponent<Image>()->colour = Colour(0.95f, 0.95f, 0.95f, 1);

    GameObject* typedText = Element(runtime, "Text", field, scene);
    auto* textRect = typedText->GetComponent<RectTransform>();
    textRect->Stretch();
    // Set after Stretch, this makes the text 40 units narrower than the field around it.
    textRect->sizeDelta = {-40, 0};
    auto* text = typedText->AddComponent<Text>();
    text->fontSize = 36;
    text->alignment = TextAnchor::MiddleLeft;
    text->colour = Colour(0.05f, 0.05f, 0.05f, 1);
    // Typed text is shown as it stands, markup and all.
    text->supportRichText = false;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->raycastTarget = false;

    GameObject* hint = Element(runtime, "Hint", bar, scene);
    // Sits 14 to 50 units above the bar's bottom, clear of the field that starts at 60.
    auto* hintRect = hint->GetComponent<RectTransform>();
    hintRect->anchorMin = {0, 0};
    hintRect->anchorMax = {1, 0};
    hintRect->pivot = {0.5f, 0};
    hintRect->anchoredPosition = {0, 14};
    hintRect->sizeDelta = {-80, 36};
    auto* hintText = hint->AddComponent<Text>();
    hintText->text = "Enter: done    Esc: cancel";
    hintText->fontSize = 22;
    hintText->alignment = TextAnchor::MiddleRight;
    hintText->colour = Colour(0.75f, 0.77f, 0.8f, 1);
    hintText->raycastTarget = false;

    // Stored together at the end, as EnsurePrompt takes the pair as proof of a complete prompt.
    root = go;
    label = text;
}

void KeyboardPrompt::ShowPrompt(bool shown) {
    // Hiding a prompt that does not exist must not build one.
    if (!shown && !root) return;
    EnsurePrompt();
    // The bar marks the typing position on the label only; the text given to the caller never
    // contains it.
    if (shown && open) label->SetText(open->typed + "|");
    // Typing calls this for each change, so the object is switched only when its state differs.
    if (root->activeSelf() != shown) root->SetActive(shown);
}

}  // namespace Engine
