/*
 * Queues raw input events and turns them into one consistent snapshot per frame. The injection
 * methods only append to the pending list; BeginFrame applies what it can to the live state, keeps
 * the rest for later, then derives held, down and up flags, touch phases and the simulated mouse
 * from the difference to the previous frame. Axes are updated last because they read those
 * results. Queries read the finished snapshot, so answers change between two BeginFrame calls only
 * through the capture and simulation switches.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace Engine {

namespace {

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

// Fills the axis table once; lookups elsewhere never add to it. An axis that sets no numbers keeps
// the defaults of the struct, which is how the two movement axes get their smoothing.
InputState::InputState(Runtime& runtime) : runtime(runtime) {
    Axis horizontal;
    horizontal.positive = {KeyCode::RightArrow, KeyCode::D};
    horizontal.negative = {KeyCode::LeftArrow, KeyCode::A};
    axes["Horizontal"] = horizontal;
    Axis vertical;
    vertical.positive = {KeyCode::UpArrow, KeyCode::W};
    vertical.negative = {KeyCode::DownArrow, KeyCode::S};
    axes["Vertical"] = vertical;
    Axis mouseX;
    mouseX.kind = Axis::Kind::MouseX;
    // Mouse and wheel axes multiply the frame's delta by this, without smoothing: a move of 20
    // pixels reads 2.0, so the result is not limited to -1..1.
    mouseX.sensitivity = 0.1f;
    axes["Mouse X"] = mouseX;
    Axis mouseY;
    mouseY.kind = Axis::Kind::MouseY;
    mouseY.sensitivity = 0.1f;
    axes["Mouse Y"] = mouseY;
    Axis wheel;
    wheel.kind = Axis::Kind::Wheel;
    wheel.sensitivity = 0.1f;
    axes["Mouse ScrollWheel"] = wheel;
    // Buttons: fast enough to read as on/off within a frame or two.
    auto button = [](std::vector<KeyCode> keys, int mouseButton) {
        Axis a;
        a.positive = std::move(keys);
        a.mouseButton = mouseButton;
        // The step per frame is this times the frame time: at 1/60 s it is about 16.7, more than
        // the whole way from 0 to 1, so the value arrives in one frame.
        a.sensitivity = 1000;
        a.gravity = 1000;
        a.snap = false;
        return a;
    };
    axes["Jump"] = button({KeyCode::Space}, -1);
    // The 0 adds the left mouse button as a second trigger; -1 in the other button axes means no
    // mouse button.
    axes["Fire1"] = button({KeyCode::LeftControl}, 0);
    axes["Submit"] = button({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space}, -1);
    axes["Cancel"] = button({KeyCode::Escape}, -1);
}

// ---- injection ----

void InputState::TouchDown(int fingerId, Vector2 position) {
    pending.push_back(Event(EventKind::TouchDown, fingerId, position));
}

void InputState::TouchMove(int fingerId, Vector2 position) {
    pending.push_back(Event(EventKind::TouchMove, fingerId, position));
}

// The flag keeps "no position given" apart from a real position at the origin; without it, a lift
// with no position would drag the finger to the corner.
void InputState::TouchUp(int fingerId, std::optional<Vector2> position) {
    RawEvent e = Event(EventKind::TouchUp, fingerId, position.value_or(Vector2{}));
    e.hasPosition = position.has_value();
    pending.push_back(e);
}

void InputState::TouchCancel(int fingerId) {
    RawEvent e = Event(EventKind::TouchCancel, fingerId);
    e.hasPosition = false;
    pending.push_back(e);
}

// An Ended phase passes its position on, so the finger moves there before it lifts; for Canceled
// the position is dropped.
void InputState::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    switch (phase) {
        case TouchPhase::Began: TouchDown(fingerId, position); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: TouchMove(fingerId, position); break;
        case TouchPhase::Ended: TouchUp(fingerId, position); break;
        case TouchPhase::Canceled: TouchCancel(fingerId); break;
    }
}

void InputState::SetAcceleration(Vector3 value) {
    RawEvent e = Event(EventKind::Acceleration);
    e.value = value;
    pending.push_back(e);
}

void InputState::KeyDown(KeyCode key) { pending.push_back(Event(EventKind::KeyDown, static_cast<int>(key))); }
void InputState::KeyUp(KeyCode key) { pending.push_back(Event(EventKind::KeyUp, static_cast<int>(key))); }

void InputState::MouseMove(Vector2 position) {
    pending.push_back(Event(EventKind::MouseMove, 0, position));
}

void InputState::MouseMotion(Vector2 delta) { pending.push_back(Event(EventKind::MouseMotion, 0, delta)); }

// Bad button numbers are dropped here, before queuing, because Apply uses the number as an array
// index without checking it again.
void InputState::MouseButton(int button, bool down) {
    if (!Valid(button)) return;
    pending.push_back(Event(down ? EventKind::MouseDown : EventKind::MouseUp, button));
}

void InputState::MouseScroll(Vector2 delta) { pending.push_back(Event(EventKind::Scroll, 0, delta)); }

void InputState::TypeText(const std::string& utf8) {
    RawEvent e = Event(EventKind::Text);
    e.text = utf8;
    pending.push_back(std::move(e));
}

// Queues ordinary release events from the live state rather than clearing it, so the game still
// sees the up edges at the next snapshot.
void InputState::ReleaseAll() {
    // Starts at 1 because slot 0 is where Index puts key codes outside the known range, so it
    // stands for no particular key.
    for (size_t k = 1; k < keyState.size(); ++k)
        if (keyState[k]) KeyUp(static_cast<KeyCode>(k));
    for (int b = 0; b < MouseButtonCount; ++b)
        if (mouseState[b]) MouseButton(b, false);
    for (auto& f : fingers)
        if (!f.ended && !f.canceled) TouchCancel(f.id);
}

// ---- snapshot ----

InputState::Finger* InputState::FindFinger(int id) {
    // Fingers that have ended or been canceled are skipped though they stay in the list until the
    // next frame, so late events cannot alter a finished touch. The pointer is valid only until
    // the list is changed.
    for (auto& f : fingers)
        if (f.id == id && !f.ended && !f.canceled) return &f;
    return nullptr;
}

// Moves, scrolling, text and acceleration fall to the default: they change no press state, so any
// number of them can be merged into one frame.
bool InputState::Conflicts(const RawEvent& e, const std::vector<int>& changedFingers, const std::vector<int>& changedKeys,
                           const std::vector<int>& changedButtons) const {
    switch (e.kind) {
        case EventKind::TouchDown:
        case EventKind::TouchUp:
        case EventKind::TouchCancel: return Contains(changedFingers, e.id);
        case EventKind::KeyDown:
        case EventKind::KeyUp: return Contains(changedKeys, e.id);
        case EventKind::MouseDown:
        case EventKind::MouseUp: return Contains(changedButtons, e.id);
        default: return false;
    }
}

// Changes live state only, never the snapshot. Events for a finger that is not down are ignored,
// except a touch down, which creates it.
void InputState::Apply(const RawEvent& e, double now) {
    switch (e.kind) {
        case EventKind::TouchDown: {
            if (Finger* f = FindFinger(e.id)) {
                // A second down for a finger still down: the backend lost an up; treat it as a move.
                f->position = e.position;
                break;
            }
            Finger f;
            f.id = e.id;
            f.position = f.previous = f.start = e.position;
            f.began = true;
            f.lastChange = now;
            fingers.push_back(f);
            break;
        }
        case EventKind::TouchMove:
            if (Finger* f = FindFinger(e.id)) f->position = e.position;
            break;
        case EventKind::TouchUp:
            if (Finger* f = FindFinger(e.id)) {
                if (e.hasPosition) f->position = e.position;
                // Only marked here: the finger must stay in the list so that this frame's snapshot
                // can report its last phase. BeginFrame removes it one frame later.
                f->ended = true;
            }
            break;
        case EventKind::TouchCancel:
            if (Finger* f = FindFinger(e.id)) f->canceled = true;
            break;
        case EventKind::KeyDown: keyState[Index(static_cast<KeyCode>(e.id))] = true; break;
        case EventKind::KeyUp: keyState[Index(static_cast<KeyCode>(e.id))] = false; break;
        case EventKind::MouseMove:
            mouseSeen = true;
            // The pointer drags finger 0 only while the left button is down; hovering moves the
            // mouse but creates no touch.
            if (mouseDrivesTouch && mouseState[0]) {
                if (Finger* f = FindFinger(0)) f->position = e.position;
            }
            // Several moves in one frame add up: from x 10 to 14 and then to 20 gives 4 + 6 = 10.
            // The difference must be taken before the live position is overwritten.
            mouseMotion += e.position - mouseLivePosition;
            mouseLivePosition = e.position;
            break;
        case EventKind::MouseMotion:
            mouseSeen = true;
            // For this kind the position field holds a delta, so the live position stays where it
            // is.
            mouseMotion += e.position;
            break;
        case EventKind::MouseDown:
        case EventKind::MouseUp: {
            bool down = e.kind == EventKind::MouseDown;
            mouseSeen = true;
            mouseState[e.id] = down;
            if (mouseDrivesTouch && e.id == 0) {
                RawEvent t = Event(down ? EventKind::TouchDown : EventKind::TouchUp, 0, mouseLivePosition);
                // Applied at once instead of queued, so button and finger change in the same
                // frame. The nested event is a touch, so the recursion ends after one level.
                Apply(t, now);
            }
            break;
        }
        case EventKind::Scroll: scrollPending += e.position; break;
        case EventKind::Acceleration: accelerationLive = e.value; break;
        case EventKind::Text: textPending += e.text; break;
    }
}

// Finished fingers must go and the old states must be copied before any event is applied, since
// the edges and deltas below are measured against them.
void InputState::BeginFrame() {
    frame = runtime.clock().frameCount();
    const double now = runtime.clock().realtimeSinceStartup();

    // Touches that ended or were canceled last frame leave the list now.
    std::erase_if(fingers, [](const Finger& f) { return f.ended || f.canceled; });
    for (auto& f : fingers) {
        f.began = false;
        f.previous = f.position;
    }
    auto previousKeys = keyState;
    auto previousButtons = mouseState;
    mouseMotion = Vector2{};

    // Take events in order; one that would undo a press state already changed this frame waits for the next
    // frame, and so does everything after it on the same finger, key or button (other inputs go on).
    std::vector<int> changedFingers, changedKeys, changedButtons;
    // A channel is a type letter plus an id, so finger 0, key 0 and button 0 do not block each
    // other. An event may sit on two channels when the left button also acts as finger 0.
    std::vector<std::pair<char, int>> blocked;
    std::vector<RawEvent> deferred;
    auto channels = [&](const RawEvent& e) {
        std::vector<std::pair<char, int>> out;
        switch (e.kind) {
            case EventKind::TouchDown:
            case EventKind::TouchMove:
            case EventKind::TouchUp:
            case EventKind::TouchCancel: out.push_back({'f', e.id}); break;
            case EventKind::KeyDown:
            case EventKind::KeyUp: out.push_back({'k', e.id}); break;
            case EventKind::MouseDown:
            case EventKind::MouseUp:
                out.push_back({'b', e.id});
                if (mouseDrivesTouch && e.id == 0) out.push_back({'f', 0});
                break;
            case EventKind::MouseMove:
                if (mouseDrivesTouch) out.push_back({'f', 0});
                break;
            default: break;
        }
        return out;
    };
    // Example: A down, A up, A down, B down. The first is applied, A up conflicts and blocks A,
    // the second A down waits behind it, and B down still goes through. The next frame applies A
    // up and defers the last A down again.
    for (const RawEvent& e : pending) {
        auto on = channels(e);
        bool wait = std::any_of(on.begin(), on.end(), [&](const auto& ch) {
            return std::find(blocked.begin(), blocked.end(), ch) != blocked.end();
        });
        bool mouseFinger = mouseDrivesTouch && (e.kind == EventKind::MouseDown || e.kind == EventKind::MouseUp) && e.id == 0;
        if (!wait) wait = Conflicts(e, changedFingers, changedKeys, changedButtons) || (mouseFinger && Contains(changedFingers, 0));
        if (wait) {
            // All channels of a waiting event are blocked, so a delayed left button also holds
            // back later moves of finger 0, and order is kept.
            for (auto& ch : on) blocked.push_back(ch);
            deferred.push_back(e);
            continue;
        }
        Apply(e, now);
        switch (e.kind) {
            case EventKind::TouchDown:
            case EventKind::TouchUp:
            case EventKind::TouchCancel: changedFingers.push_back(e.id); break;
            case EventKind::KeyDown:
            case EventKind::KeyUp: changedKeys.push_back(e.id); break;
            case EventKind::MouseDown:
            case EventKind::MouseUp:
                changedButtons.push_back(e.id);
                if (mouseFinger) changedFingers.push_back(0);
                break;
            default: break;
        }
    }
    // Deferred events go to the front of the next batch, ahead of whatever is injected after this
    // point.
    pending = std::move(deferred);

    // Keys.
    for (size_t k = 0; k < keyState.size(); ++k) {
        // As a key changes at most once per frame, comparing start and end states loses no edge. A
        // repeated down for a held key gives no new down flag.
        keyHeld[k] = keyState[k];
        keyDown[k] = keyState[k] && !previousKeys[k];
        keyUp[k] = !keyState[k] && previousKeys[k];
    }

    // Mouse (with the mouse as finger 0, its left button is not a mouse button).
    mouse.position = mouseLivePosition;
    mouse.delta = mouseMotion;
    for (int b = 0; b < MouseButtonCount; ++b) {
        bool state = mouseState[b] && !(mouseDrivesTouch && b == 0);
        bool before = previousButtons[b] && !(mouseDrivesTouch && b == 0);
        mouse.held[b] = state;
        mouse.down[b] = state && !before;
        mouse.up[b] = !state && before;
    }
    frameScroll = scrollPending;
    scrollPending = Vector2{};
    frameText = std::move(textPending);
    // A moved-from string has unspecified content, so it is cleared explicitly. Scroll and text
    // are used up by one frame, while acceleration keeps its last value.
    textPending.clear();
    frameAcceleration = accelerationLive;

    // Touches.
    frameTouches.clear();
    for (auto& f : fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.rawPosition = f.start;
        // A new finger reports Began even if it already moved in this batch; its position is then
        // the latest one, rawPosition the first, and the delta zero.
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vector2{};
        } else {
            t.deltaPosition = f.position - f.previous;
            if (f.canceled) t.phase = TouchPhase::Canceled;
            else if (f.ended) t.phase = TouchPhase::Ended;
            else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) t.phase = TouchPhase::Moved;
            else t.phase = TouchPhase::Stationary;
        }
        // A stationary finger keeps its old time stamp, so the next change reports the whole gap:
        // moved at 1.0 s, still at 1.1 s, moved at 1.2 s gives 0.2 s.
        if (f.began || t.phase != TouchPhase::Stationary) {
            t.deltaTime = static_cast<float>(now - f.lastChange);
            f.lastChange = now;
        }
        frameTouches.push_back(t);
    }

    // The first touch as mouse button 0; the position is the last pointer that moved.
    bool wasHeld = simulatedHeld;
    simulatedHeld = false;
    if (simulateMouseWithTouches && !frameTouches.empty()) {
        const Touch& first = frameTouches.front();
        simulatedHeld = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
        simulatedPosition = first.position;
        // Stays set after the last touch is gone, so the pointer rests where the finger left until
        // the real mouse moves or simulation is switched off.
        simulatedActive = true;
    } else if (!simulateMouseWithTouches || mouse.delta.x != 0 || mouse.delta.y != 0) {
        simulatedActive = false;
    }
    simulatedDown = simulatedHeld && !wasHeld;
    simulatedUp = !simulatedHeld && wasHeld;

    UpdateAxes(runtime.clock().unscaledDeltaTime());
}

// Uses the unscaled frame time passed in by BeginFrame, so the smoothing does not depend on the
// game's time scale.
void InputState::UpdateAxes(float dt) {
    for (auto& [name, axis] : axes) {
        switch (axis.kind) {
            case Axis::Kind::MouseX: {
                float d = TouchDrivesMouse() ? frameTouches.front().deltaPosition.x : mouse.delta.x;
                axis.raw = axis.value = d * axis.sensitivity;
                break;
            }
            case Axis::Kind::MouseY: {
                float d = TouchDrivesMouse() ? frameTouches.front().deltaPosition.y : mouse.delta.y;
                axis.raw = axis.value = d * axis.sensitivity;
                break;
            }
            case Axis::Kind::Wheel: axis.raw = axis.value = frameScroll.y * axis.sensitivity; break;
            case Axis::Kind::Keys: {
                float target = 0;
                // These are the public queries, so captured keys count as up, and a simulated
                // touch press triggers an axis bound to button 0.
                bool pos = std::any_of(axis.positive.begin(), axis.positive.end(), [&](KeyCode k) { return GetKey(k); }) ||
                           (axis.mouseButton >= 0 && GetMouseButton(axis.mouseButton));
                bool neg = std::any_of(axis.negative.begin(), axis.negative.end(), [&](KeyCode k) { return GetKey(k); });
                if (pos) target += 1;
                if (neg) target -= 1;
                axis.raw = target;
                if (target != 0) {
                    // On reversal with snap the value restarts from zero: at 0.6 with target -1,
                    // sensitivity 3 and a 0.1 s frame, it becomes -0.3 rather than 0.3.
                    if (axis.snap && axis.value != 0 && (axis.value > 0) != (target > 0)) axis.value = 0;
                    axis.value = Mathf::MoveTowards(axis.value, target, axis.sensitivity * dt);
                } else {
                    // Also taken when positive and negative keys are held together, since they
                    // cancel to a target of 0.
                    axis.value = Mathf::MoveTowards(axis.value, 0, axis.gravity * dt);
                }
                break;
            }
        }
    }
}

// The reference points into the frame's list, which BeginFrame rebuilds; copy the touch to keep it
// longer.
const Touch& InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Index out of bounds: touch " + std::to_string(index) + " of " + std::to_string(touchCount()));
    return frameTouches[static_cast<size_t>(index)];
}

// Also finds a touch in its Ended or Canceled frame; null means the finger has no entry in this
// snapshot.
const Touch* InputState::FindTouch(int fingerId) const {
    for (auto& t : frameTouches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Capture silences only the keys. The mouse part reads the real buttons, so a touch simulating
// button 0 does not count here.
bool InputState::anyKey() const {
    return (!keysCaptured && std::any_of(keyHeld.begin() + 1, keyHeld.end(), [](bool b) { return b; })) ||
           std::any_of(mouse.held.begin(), mouse.held.end(), [](bool b) { return b; });
}

bool InputState::anyKeyDown() const {
    return (!keysCaptured && std::any_of(keyDown.begin() + 1, keyDown.end(), [](bool b) { return b; })) ||
           std::any_of(mouse.down.begin(), mouse.down.end(), [](bool b) { return b; });
}

// When the mouse acts as finger 0, its left button is masked in the mouse snapshot but comes back
// through the simulated press, if simulation is on.
bool InputState::GetMouseButton(int button) const {
    if (!Valid(button)) return false;
    return mouse.held[button] || (button == 0 && simulatedHeld);
}

bool InputState::GetMouseButtonDown(int button) const {
    if (!Valid(button)) return false;
    return mouse.down[button] || (button == 0 && simulatedDown);
}

bool InputState::GetMouseButtonUp(int button) const {
    if (!Valid(button)) return false;
    return mouse.up[button] || (button == 0 && simulatedUp);
}

Vector3 InputState::mousePosition() const {
    Vector2 p = simulatedActive ? simulatedPosition : mouse.position;
    return {p.x, p.y, 0};
}

bool InputState::HasAxis(const std::string& name) const { return axes.count(name) != 0; }

float InputState::GetAxis(const std::string& name) const {
    auto it = axes.find(name);
    if (it == axes.end()) {
        // The lookup inserts a false entry for a new name, so each unknown name is logged once;
        // the map is mutable to allow this in a const query.
        if (!warnedAxes[name]) {
            warnedAxes[name] = true;
            Log::Error("Input axis " + name + " is not set up.");
        }
        return 0;
    }
    const Axis& a = it->second;
    // The dead zone applies to key axes only, so very small mouse or wheel values pass through
    // unchanged.
    return std::fabs(a.value) < a.dead && a.kind == Axis::Kind::Keys ? 0.0f : a.value;
}

float InputState::GetAxisRaw(const std::string& name) const {
    auto it = axes.find(name);
    // An unknown name goes through GetAxis to share its single log entry and its 0 result.
    if (it == axes.end()) return GetAxis(name);
    return it->second.raw;
}

}  // namespace Engine
