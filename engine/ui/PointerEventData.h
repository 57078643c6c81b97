#pragma once
// What a pointer event says: which pointer, where, how far it moved, and what it pressed or drags.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Camera;

enum class PointerEventType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
                              InitializePotentialDrag, BeginDrag, Drag, EndDrag };

const char* PointerEventTypeName(PointerEventType type);

struct PointerEventData {
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    static constexpr int MousePointerId = -1;

    // Finger id for touches; -1 (left), -2 (right), -3 (middle) for the mouse.
    int pointerId = MousePointerId;
    InputButton button = InputButton::Left;
    // Screen pixels, bottom-left origin.
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // The topmost interface object under the pointer, and under it when it was pressed.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPressRaycast;
    // Hover target, the handler that took the press, and the one being dragged.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    // Handlers may switch the threshold off in their potential-drag step (sliders start at once).
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;
    // Always none: screen canvases need no camera.
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;
    // A handler that sets this stops nothing else; kept for handlers that look at it.
    bool used = false;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

}  // namespace Engine
