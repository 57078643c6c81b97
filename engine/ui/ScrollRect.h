#pragma once
// A scroll view: dragging it moves its content inside the viewport, clamped so that no gap opens at either end.
//
// The content is set up as a scroll view's usually is: anchored and pivoted at the viewport's top-left, so an
// anchored position of (0, 0) shows its start; x runs negative and y positive to show more.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    bool IsBehaviour() const override { return false; }

    Ref<RectTransform> content;
    // Empty: the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    // 0 shows the start of the content (left, top), 1 its end; 0 when the content fits.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    // Moves the content by `delta` canvas units along the scrolling axes, then clamps it.
    void ScrollBy(Vector2 delta);

private:
    // How far the content may move along each axis in canvas units (0 when it fits).
    Vector2 Range() const;
    float Scale() const;
};

}  // namespace Engine
