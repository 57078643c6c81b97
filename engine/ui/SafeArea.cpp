/*
 * Converts a safe rectangle in screen units into anchor fractions on the element's own
 * RectTransform, axis by axis.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void SafeArea::Apply(const Rect& safe, Vector2 screen) {
    auto* r = GetComponent<RectTransform>();
    if (r == nullptr || screen.x <= 0 || screen.y <= 0) return;
    Vector2 mn{safe.xMin() / screen.x, safe.yMin() / screen.y};
    Vector2 mx{safe.xMax() / screen.x, safe.yMax() / screen.y};
    if (conformX) {
        r->anchorMin.x = mn.x;
        r->anchorMax.x = mx.x;
        // With position and size at zero the element matches its anchors exactly: a safe xMin of
        // 100 on a screen 2000 wide gives a left anchor of 0.05.
        r->anchoredPosition.x = 0;
        r->sizeDelta.x = 0;
    }
    if (conformY) {
        r->anchorMin.y = mn.y;
        r->anchorMax.y = mx.y;
        r->anchoredPosition.y = 0;
        r->sizeDelta.y = 0;
    }
}

}  // namespace Engine

AERO_TYPE(Engine::SafeArea, "Engine.SafeArea", Engine::Component) {
    t.Field("conformX", &Engine::SafeArea::conformX);
    t.Field("conformY", &Engine::SafeArea::conformY);
}
