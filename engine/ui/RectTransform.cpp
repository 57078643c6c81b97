/*
 * Resolves anchors, pivot, position and size into a local rectangle and a matrix to the screen,
 * and maps screen points back. ComputeLayout climbs to the canvas, and LayoutIn applies one
 * parent-to-child step on the way back down. Corner, bounds and point queries all go through that
 * result. The setters change only the input fields, so the next query sees them at once, at the
 * price of another walk up the parents.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {

// Rotation about z and x/y scale of an element's own transform, about its pivot.
UIMatrix OwnTurnAndScale(const Transform* t) {
    if (t == nullptr) return {};
    Vector3 s = t->localScale();
    Quaternion q = t->localRotation();
    UIMatrix m = UIMatrix::Scale({s.x, s.y});
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        // Only the turn in the screen plane matters for a flat element.
        Vector3 right = q * Vector3::Right();
        // The angle is where the turned right axis points on the screen plane, so a pure tilt
        // about x yields 0 and is dropped.
        float degrees = std::atan2(right.y, right.x) * Mathf::Rad2Deg;
        // Rotation goes on the left so that scaling happens first, along the element's own axes.
        if (degrees != 0) m = UIMatrix::Rotate(degrees) * m;
    }
    return m;
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    const Transform* t = transform();
    for (Transform* p = t != nullptr ? t->parent() : nullptr; p != nullptr; p = p->parent()) {
        // Tested before the canvas, so a canvas object that has a RectTransform is itself returned
        // as the parent.
        if (auto* r = p->GetComponent<RectTransform>()) return r;
        if (p->GetComponent<Canvas>() != nullptr) return nullptr;
    }
    return nullptr;
}

// Keeps overwriting the result while climbing, so with nested canvases the outermost one is
// returned; the search includes the element's own object.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t != nullptr; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>()) found = c;
    return found;
}

// In a parent spanning -100 to 100 on x, anchors 0 and 1, pivot 0.5, position 0 and sizeDelta -20
// give size 180, the pivot at 0 and a rectangle from -90 to 90.
RectTransform::Layout RectTransform::LayoutIn(const Layout& parent) const {
    Layout out;
    out.canvas = parent.canvas;
    out.scaleFactor = parent.scaleFactor;
    out.valid = parent.valid;
    const Rect& p = parent.rect;
    Vector2 aMin = p.min() + Vector2::Scale(p.size(), anchorMin);
    Vector2 aMax = p.min() + Vector2::Scale(p.size(), anchorMax);
    Vector2 size = (aMax - aMin) + sizeDelta;
    Vector2 pivotPos = aMin + Vector2::Scale(aMax - aMin, pivot) + anchoredPosition;
    // The pivot becomes the local origin, which is why the turn and scale below act about it
    // before the translation moves it into place.
    out.rect = Rect(Vector2{-pivot.x * size.x, -pivot.y * size.y}, size);
    out.toScreen = parent.toScreen * UIMatrix::Translate(pivotPos) * OwnTurnAndScale(transform());
    return out;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    GameObject* go = gameObject();
    if (go == nullptr) return {};
    // A root canvas supplies its own layout and its anchor fields are ignored; a nested canvas
    // with a RectTransform is laid out like any element.
    if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->isRootCanvas()) return c->RootLayout();
    // Walk up to the first element or canvas; plain objects in between are looked through.
    for (Transform* p = transform()->parent(); p != nullptr; p = p->parent()) {
        if (auto* r = p->GetComponent<RectTransform>()) return LayoutIn(r->ComputeLayout());
        if (auto* c = p->GetComponent<Canvas>()) return LayoutIn(c->RootLayout());
    }
    // Without a canvas only the rectangle is kept, so a size can still be read while valid stays
    // false.
    Layout none;
    none.rect = LayoutIn(Layout{}).rect;
    return none;
}

// Moves the lower-left corner and keeps the upper-right one. On one axis with position 0, size 100
// and pivot 0.5, setting -30 gives size 80 and position 10, so the upper offset is still 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - (anchoredPosition - Vector2::Scale(sizeDelta, pivot));
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2::One() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - (anchoredPosition + Vector2::Scale(sizeDelta, Vector2::One() - pivot));
    sizeDelta += offset;
    // The pivot's share of the growth goes into the position, which leaves the lower offset
    // unchanged.
    anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    RectTransform* parent = parentRect();
    float parentSize = 0;
    if (parent != nullptr) parentSize = parent->rect().size()[i];
    else if (Canvas* c = canvas()) parentSize = c->RootLayout().rect.size()[i];
    // sizeDelta is the size beyond the anchor span: in a parent of 400 with anchors 0.25 and 0.75,
    // a size of 300 needs 300 - 200 = 100.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

// Pins both anchors of one axis to the edge and leaves the other axis alone. Since y points up,
// Top is the far end: inset 10, size 100 and pivot 0.5 put the pivot at -60 from it.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    sizeDelta[axis] = size;
    anchoredPosition[axis] = end ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
}

void RectTransform::SetScreenPosition(Vector2 screenPoint) {
    Layout now = ComputeLayout();
    if (!now.valid) return;
    // The pivot is the local origin; move it by the screen offset mapped back through the parent.
    Vector2 pivotScreen = now.toScreen.Apply(Vector2{});
    // Cancelling the element's own turn and scale leaves the parent's matrix and a translation, so
    // the screen difference comes out in the units of anchoredPosition.
    UIMatrix parentInverse = (now.toScreen * OwnTurnAndScale(transform()).Inverse()).Inverse();
    anchoredPosition += parentInverse.ApplyVector(screenPoint - pivotScreen);
}

void RectTransform::Stretch() {
    anchorMin = Vector2::Zero();
    anchorMax = Vector2::One();
    anchoredPosition = Vector2::Zero();
    sizeDelta = Vector2::Zero();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Layout l = ComputeLayout();
    const Rect& r = l.rect;
    Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) {
        Vector2 p = l.toScreen.Apply(local[i]);
        corners[i] = {p.x, p.y, 0};
    }
}

Rect RectTransform::ScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Starts from one corner and widens over the rest, because after a turn or a negative scale
    // the extremes can be at different corners.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, c[i].x);
        x1 = std::fmax(x1, c[i].x);
        y0 = std::fmin(y0, c[i].y);
        y1 = std::fmax(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const { return ComputeLayout().toScreen.Apply(local); }

bool RectTransform::ScreenToLocal(Vector2 screenPoint, Vector2& local) const {
    Layout l = ComputeLayout();
    // A zero scale flattens the element and its matrix has no inverse; `local` is left untouched
    // on failure.
    if (!l.valid || l.toScreen.Determinant() == 0) return false;
    local = l.toScreen.Inverse().Apply(screenPoint);
    return true;
}

// Tests in local space, so a turned element is hit by its true shape rather than its bounding box.
// Edges count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    if (!ScreenToLocal(screenPoint, local)) return false;
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera*,
                                                       Vector2& local) {
    return rect != nullptr && rect->ScreenToLocal(screenPoint, local);
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera*) {
    return rect != nullptr && rect->ContainsScreenPoint(screenPoint);
}

}  // namespace Engine

// Only the input fields are registered; the cached layout is derived from them.
AERO_TYPE(Engine::RectTransform, "Engine.RectTransform", Engine::Component) {
    t.Field("anchorMin", &Engine::RectTransform::anchorMin);
    t.Field("anchorMax", &Engine::RectTransform::anchorMax);
    t.Field("pivot", &Engine::RectTransform::pivot);
    t.Field("anchoredPosition", &Engine::RectTransform::anchoredPosition);
    t.Field("sizeDelta", &Engine::RectTransform::sizeDelta);
}
