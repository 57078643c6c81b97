#pragma once
// The input module: takes raw events from the backend, tests and scripts, and freezes them into one snapshot per frame.
//
// Coordinates: screen pixels of the logical screen, origin at the bottom-left corner, y up (the backend flips
// window coordinates). Events injected between two frames take effect at the next frame's snapshot
// (BeginFrame); a press and its release never land in the same frame: the release, and everything after it
// on the same finger, key or button, waits for the next frame, so every down, up and touch phase is seen in
// a frame of its own.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Runtime;

enum class CursorLockMode { None, Locked, Confined };

class InputState : public RuntimeSystem {
public:
    static constexpr int MouseButtonCount = 3;

    explicit InputState(Runtime& runtime);
    void BeginFrame() override;

    // ---- injection (backend, tests, scripts) ----
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    // Lifts the finger, at `position` when given (a last move) or where it is.
    void TouchUp(int fingerId, std::optional<Vector2> position = std::nullopt);
    void TouchCancel(int fingerId);
    // One entry point by phase: Began = down, Moved/Stationary = move, Ended = up, Canceled = cancel.
    void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    // Device axes in units of gravity (face up reads (0, 0, -1)); held until changed.
    void SetAcceleration(Vector3 value);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void MouseMove(Vector2 position);
    // Relative motion without moving the pointer (a locked cursor).
    void MouseMotion(Vector2 delta);
    void MouseButton(int button, bool down);
    void MouseScroll(Vector2 delta);
    // Typed text (UTF-8), as a text-entry event delivers it; read back as the frame's `inputString`.
    void TypeText(const std::string& utf8);
    // Lifts every key, button and finger (focus lost); fingers end as Canceled.
    void ReleaseAll();
    // With a window on a touch device profile the left mouse button is finger 0 and not a mouse button.
    void SetMouseDrivesTouch(bool value) { mouseDrivesTouch = value; }
    bool MouseDrivesTouch() const { return mouseDrivesTouch; }

    // ---- the frame's snapshot ----
    const std::vector<Touch>& touches() const { return frameTouches; }
    int touchCount() const { return static_cast<int>(frameTouches.size()); }
    // Out of range throws std::out_of_range.
    const Touch& GetTouch(int index) const;
    const Touch* FindTouch(int fingerId) const;

    // The keys as the game sees them: none while the keys are captured.
    bool GetKey(KeyCode key) const { return !keysCaptured && keyHeld[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return !keysCaptured && keyDown[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return !keysCaptured && keyUp[Index(key)]; }
    bool anyKey() const;
    bool anyKeyDown() const;
    // The keys whether or not they are captured, for the one that captured them.
    bool RawKeyDown(KeyCode key) const { return keyDown[Index(key)]; }
    // While a text prompt is open, typed letters must not also steer, fire or open screens: the game reads no
    // keys and the key axes fall back as if every key were up. Mouse and touch stay the game's.
    void SetKeysCaptured(bool captured) { keysCaptured = captured; }
    bool KeysCaptured() const { return keysCaptured; }

    // The mouse as game code sees it: with simulateMouseWithTouches the first touch drives button 0 and the position.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector3 mousePosition() const;
    Vector2 mouseScrollDelta() const { return frameScroll; }
    // The text typed since the last snapshot, in order.
    const std::string& inputString() const { return frameText; }

    // The real mouse alone (the interface's pointer -1).
    bool RawMouseButton(int button) const { return Valid(button) && mouse.held[button]; }
    bool RawMouseButtonDown(int button) const { return Valid(button) && mouse.down[button]; }
    bool RawMouseButtonUp(int button) const { return Valid(button) && mouse.up[button]; }
    Vector2 RawMousePosition() const { return mouse.position; }
    Vector2 RawMouseDelta() const { return mouse.delta; }
    // Whether a real mouse has been seen (moved or clicked) at all.
    bool mousePresent() const { return mouseSeen; }

    Vector3 acceleration() const { return frameAcceleration; }

    // Smoothed axis: "Horizontal", "Vertical" (keys, sensitivity 3, gravity 3, snap), "Mouse X", "Mouse Y"
    // (mouse delta x 0.1), "Mouse ScrollWheel", "Jump", "Fire1", "Submit", "Cancel". Unknown names log once and read 0.
    float GetAxis(const std::string& name) const;
    // -1, 0 or 1 for key axes; the unsmoothed value for mouse axes.
    float GetAxisRaw(const std::string& name) const;
    bool HasAxis(const std::string& name) const;

    bool simulateMouseWithTouches = true;
    CursorLockMode cursorLockState = CursorLockMode::None;
    bool cursorVisible = true;

    // Frame count of the last snapshot.
    int64_t snapshotFrame() const { return frame; }

private:
    enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, MouseMove, MouseMotion,
                           MouseDown, MouseUp, Scroll, Acceleration, Text };
    struct RawEvent {
        EventKind kind;
        int id = 0;          // finger, key or button
        Vector2 position;    // touch and mouse positions, deltas
        Vector3 value;       // acceleration
        bool hasPosition = true;
        std::string text;    // typed text
    };
    struct Finger {
        int id = 0;
        Vector2 position;
        Vector2 previous;
        Vector2 start;
        double lastChange = 0;
        bool began = false;
        bool ended = false;
        bool canceled = false;
    };
    struct MouseSnapshot {
        Vector2 position;
        Vector2 delta;
        std::array<bool, MouseButtonCount> held{};
        std::array<bool, MouseButtonCount> down{};
        std::array<bool, MouseButtonCount> up{};
    };
    struct Axis {
        enum class Kind { Keys, MouseX, MouseY, Wheel } kind = Kind::Keys;
        std::vector<KeyCode> positive;
        std::vector<KeyCode> negative;
        int mouseButton = -1;  // a mouse button counting as a positive key
        float sensitivity = 3;
        float gravity = 3;
        float dead = 0.001f;
        bool snap = true;
        float value = 0;
        float raw = 0;
    };

    static RawEvent Event(EventKind kind, int id = 0, Vector2 position = {}) {
        RawEvent e;
        e.kind = kind;
        e.id = id;
        e.position = position;
        return e;
    }
    static size_t Index(KeyCode key) {
        auto i = static_cast<size_t>(key);
        return i < static_cast<size_t>(KeyCode::Count) ? i : 0;
    }
    static bool Valid(int button) { return button >= 0 && button < MouseButtonCount; }
    // Whether this event would change a press state that already changed in this frame's batch.
    bool Conflicts(const RawEvent& e, const std::vector<int>& changedFingers, const std::vector<int>& changedKeys,
                   const std::vector<int>& changedButtons) const;
    void Apply(const RawEvent& e, double now);
    void UpdateAxes(float dt);
    Finger* FindFinger(int id);
    bool TouchDrivesMouse() const { return simulateMouseWithTouches && !frameTouches.empty(); }

    Runtime& runtime;
    std::vector<RawEvent> pending;
    std::vector<Finger> fingers;  // begin order
    std::vector<Touch> frameTouches;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyDown{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyUp{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyState{};  // live state of the raw events
    MouseSnapshot mouse;
    std::array<bool, MouseButtonCount> mouseState{};
    Vector2 mouseLivePosition;
    Vector2 mouseMotion;
    Vector2 scrollPending;
    Vector2 frameScroll;
    std::string textPending;
    std::string frameText;
    Vector3 accelerationLive;
    Vector3 frameAcceleration;
    bool mouseSeen = false;
    bool keysCaptured = false;
    bool mouseDrivesTouch = false;
    // The first touch as mouse button 0.
    bool simulatedHeld = false, simulatedDown = false, simulatedUp = false;
    Vector2 simulatedPosition;
    bool simulatedActive = false;
    std::map<std::string, Axis> axes;
    mutable std::map<std::string, bool> warnedAxes;
    int64_t frame = -1;
};

}  // namespace Engine
