/*
 * Scrolls a content rectangle inside a viewport by changing its anchored position. Drags and
 * normalized positions both end in ScrollBy, which clamps against Range. The scroll position is
 * kept only in the content itself, so each call reads it afresh.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Canvas.h"

namespace Engine {

float ScrollRect::Scale() const {
    RectTransform* c = content.Get();
    Canvas* canvas = c != nullptr ? c->canvas() : nullptr;
    // The floor keeps divisions by the scale finite when a canvas reports zero.
    return canvas != nullptr ? std::max(canvas->scaleFactor(), 1e-6f) : 1.0f;
}

Vector2 ScrollRect::Range() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewport ? viewport.Get() : GetComponent<RectTransform>();
    if (c == nullptr || v == nullptr) return {};
    Rect cr = c->rect(), vr = v->rect();
    float s = Scale();
    // Content 900 wide in a viewport 500 wide at scale 2 gives a range of 200. Smaller content
    // gives 0, which pins it at its start.
    return {std::max(0.0f, (cr.width - vr.width) / s), std::max(0.0f, (cr.height - vr.height) / s)};
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* c = content.Get();
    if (c == nullptr) return;
    Vector2 range = Range();
    Vector2 p = c->anchoredPosition;
    if (horizontal) p.x = std::clamp(p.x + delta.x, -range.x, 0.0f);
    if (vertical) p.y = std::clamp(p.y + delta.y, 0.0f, range.y);
    c->anchoredPosition = p;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.Get();
    if (c == nullptr) return {};
    Vector2 range = Range();
    return {range.x > 0 ? -c->anchoredPosition.x / range.x : 0, range.y > 0 ? c->anchoredPosition.y / range.y : 0};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    RectTransform* c = content.Get();
    if (c == nullptr) return;
    Vector2 range = Range();
    // ScrollBy takes a delta, so the current position is subtracted: with a range of 200, a value
    // of 0.5 and x at -30, the delta is -70 and x lands at -100.
    ScrollBy({-value.x * range.x - c->anchoredPosition.x, value.y * range.y - c->anchoredPosition.y});
}

void ScrollRect::OnBeginDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& eventData) { ScrollBy(eventData.delta / Scale()); }

void ScrollRect::OnEndDrag(PointerEventData&) {}

}  // namespace Engine

AERO_TYPE(Engine::ScrollRect, "Engine.ScrollRect", Engine::Component) {
    t.Field("content", &Engine::ScrollRect::content);
    t.Field("viewport", &Engine::ScrollRect::viewport);
    t.Field("horizontal", &Engine::ScrollRect::horizontal);
    t.Field("vertical", &Engine::ScrollRect::vertical);
}
