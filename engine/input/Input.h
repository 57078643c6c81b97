#pragma once
// Static view of the current runtime's input snapshot for game code (touches, tilt, keys, mouse, axes).
#include <string>
#include <vector>

#include "engine/input/InputState.h"

namespace Engine {

class Input {
public:
    static int touchCount();
    // Out of range throws std::out_of_range.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    static Vector3 acceleration();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);

    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool value);
    static CursorLockMode cursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool cursorVisible();
    static void SetCursorVisible(bool visible);

    // The module of the current runtime (created on first use), or null without a runtime.
    static InputState* State();
};

}  // namespace Engine
