/*
 * Forwards static calls to the input module of the current runtime, so callers need no reference
 * to it. Queries look the module up again on each call and give a neutral answer when no runtime
 * is current; setters then do nothing, and fetching a touch by index throws. No state is kept
 * here.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"

namespace Engine {

InputState* Input::State() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->System<InputState>() : nullptr;
}

int Input::touchCount() { return State() ? State()->touchCount() : 0; }

// Without a runtime this throws the same exception type as a bad index, so one catch covers both.
// The touch is returned by value and stays usable after the next snapshot.
Touch Input::GetTouch(int index) {
    InputState* s = State();
    if (s == nullptr) throw std::out_of_range("Index out of bounds: no input");
    return s->GetTouch(index);
}

std::vector<Touch> Input::touches() { return State() ? State()->touches() : std::vector<Touch>{}; }
Vector3 Input::acceleration() { return State() ? State()->acceleration() : Vector3{}; }
// Uses the capture-aware query, so it reads false while the keys are captured, even if the key is
// physically down.
bool Input::GetKey(KeyCode key) { return State() && State()->GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State() && State()->GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State() && State()->GetKeyUp(key); }
bool Input::anyKey() { return State() && State()->anyKey(); }
bool Input::anyKeyDown() { return State() && State()->anyKeyDown(); }
bool Input::GetMouseButton(int button) { return State() && State()->GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return State() && State()->GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return State() && State()->GetMouseButtonUp(button); }
Vector3 Input::mousePosition() { return State() ? State()->mousePosition() : Vector3{}; }
Vector2 Input::mouseScrollDelta() { return State() ? State()->mouseScrollDelta() : Vector2{}; }
float Input::GetAxis(const std::string& name) { return State() ? State()->GetAxis(name) : 0.0f; }
float Input::GetAxisRaw(const std::string& name) { return State() ? State()->GetAxisRaw(name) : 0.0f; }
// The fallback true equals the module's initial value, so the answer is the same before a runtime
// exists and just after.
bool Input::simulateMouseWithTouches() { return State() ? State()->simulateMouseWithTouches : true; }

void Input::SetSimulateMouseWithTouches(bool value) {
    if (InputState* s = State()) s->simulateMouseWithTouches = value;
}

CursorLockMode Input::cursorLockState() { return State() ? State()->cursorLockState : CursorLockMode::None; }

void Input::SetCursorLockState(CursorLockMode mode) {
    if (InputState* s = State()) s->cursorLockState = mode;
}

bool Input::cursorVisible() { return State() ? State()->cursorVisible : true; }

void Input::SetCursorVisible(bool visible) {
    if (InputState* s = State()) s->cursorVisible = visible;
}

}  // namespace Engine
