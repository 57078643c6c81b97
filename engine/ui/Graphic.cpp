/*
 * Prepares what drawable elements have in common: the final colour and the quad on the screen.
 * Derived graphics start from BaseItem and add their own content to it.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/TypeRegistration.h"
#include "engine/ui/UIDrawItem.h"

namespace Engine {

Colour Graphic::drawnColour(float groupAlpha) const {
    Colour c = colour * tint;
    // Group and fade reach the alpha alone: 0.8 in a group of 0.5 with no fade is drawn at 0.4.
    c.a *= groupAlpha * fadeAlpha;
    return c;
}

UIDrawItem Graphic::BaseItem(const RectTransform::Layout& layout, float groupAlpha) const {
    UIDrawItem item;
    item.object = gameObject();
    const Rect& r = layout.rect;
    // The corners run from (xMin, yMin) through (xMin, yMax) round the rectangle, and keep this
    // order after the transform.
    Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        item.corners[i] = layout.toScreen.Apply(local[i]);
        // The first corner seeds the bounds; otherwise the initial zeros would stretch the box to
        // the screen's origin. For a turned element, `rect` is the upright box around the quad.
        if (i == 0 || item.corners[i].x < x0) x0 = item.corners[i].x;
        if (i == 0 || item.corners[i].x > x1) x1 = item.corners[i].x;
        if (i == 0 || item.corners[i].y < y0) y0 = item.corners[i].y;
        if (i == 0 || item.corners[i].y > y1) y1 = item.corners[i].y;
    }
    item.rect = Rect::MinMaxRect(x0, y0, x1, y1);
    item.rotation = layout.toScreen.IsAxisAligned() ? 0.0f : layout.toScreen.RotationDegrees();
    item.colour = drawnColour(groupAlpha);
    // Pixels per canvas unit along x, turn and element scale included.
    item.scaleFactor = std::sqrt(layout.toScreen.a * layout.toScreen.a + layout.toScreen.b * layout.toScreen.b);
    return item;
}

}  // namespace Engine

AERO_TYPE(Engine::Graphic, "Engine.Graphic", Engine::Component) {
    t.Field("colour", &Engine::Graphic::colour);
    t.Field("raycastTarget", &Engine::Graphic::raycastTarget);
}
