#pragma once
// The rectangle of an interface element: anchors in its parent's rectangle, pivot, position and size.
//
// Units are canvas units (screen pixels divided by the canvas scale factor). The parent is the object's
// Transform parent; the Transform's z rotation and x/y scale turn and scale the rectangle about its pivot,
// its position is not used. Reads compute from the current fields at once (layout "on read"); layout
// groups and the safe area write their children's fields during the interface system's layout pass.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UIMatrix.h"

namespace Engine {

class Canvas;
class Camera;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // Where the element sits, computed from the whole chain up to its canvas.
    struct Layout {
        Rect rect;             // local, relative to the pivot
        UIMatrix toScreen;     // local to screen pixels (to canvas space for world canvases)
        Canvas* canvas = nullptr;
        float scaleFactor = 1;
        bool valid = false;    // false when no canvas is above the element
    };

    bool IsBehaviour() const override { return false; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // Local rectangle relative to the pivot.
    Rect rect() const { return ComputeLayout().rect; }
    Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::One() - pivot); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Moves the element so that its pivot lands on a screen point.
    void SetScreenPosition(Vector2 screenPoint);
    // Anchors stretched over the whole parent, no offsets.
    void Stretch();

    // Corners on the screen (canvas space for world canvases): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // Screen-pixel bounding box of the element.
    Rect ScreenRect() const;
    Vector2 LocalToScreen(Vector2 local) const;
    // A screen point relative to the pivot; false when the element has no canvas or is degenerate.
    bool ScreenToLocal(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    Layout ComputeLayout() const;

    // The parent element (an object above without a RectTransform is looked through).
    RectTransform* parentRect() const;
    Canvas* canvas() const;

    // The last layout pass's result (what the renderer and hit tests use).
    const Layout& laidOut() const { return cached; }

    // The platform's helper: `camera` is unused for overlay and camera canvases.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera = nullptr);

    // Child layout from a parent's: used by the layout pass and by reads.
    Layout LayoutIn(const Layout& parent) const;

private:
    friend class UISystem;
    Layout cached;
};

}  // namespace Engine
