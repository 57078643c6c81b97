/*
 * Stretches, centres and turns a thin bar so that it joins two widgets. SetObjects chooses the
 * ends, Start caches the bar's own components, and Update recomputes the pose each frame from the
 * ends' anchored positions.
 */
#include "game/ui/LineBetweenObjects.h"

#include <cmath>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Game::UI {

namespace {
constexpr float Degrees = 180.0f / 3.14159265358979f;
}  // namespace

void LineBetweenObjects::Start() {
    image = GetComponent<Engine::Image>();
    rectTransform = GetComponent<Engine::RectTransform>();
}

void LineBetweenObjects::SetObjects(Engine::RectTransform* a, Engine::RectTransform* b) {
    // With a null end there is nothing to compare; the pair is stored as given and Update then
    // does nothing.
    if (a != nullptr && b != nullptr && b->anchoredPosition.x < a->anchoredPosition.x) std::swap(a, b);
    object1 = a;
    object2 = b;
}

void LineBetweenObjects::Update() {
    Engine::RectTransform* first = object1.Get();
    Engine::RectTransform* second = object2.Get();
    Engine::RectTransform* bar = rectTransform.Get();
    if (first == nullptr || second == nullptr || bar == nullptr) return;
    // The bar is not hidden here; it keeps its last pose while either end is inactive.
    if (!first->gameObject()->activeInHierarchy() || !second->gameObject()->activeInHierarchy()) return;
    Engine::Vector2 a = first->anchoredPosition;
    Engine::Vector2 b = second->anchoredPosition;
    // The second end's position is relative to its parent, so the parent's offset is added; the
    // first end is used as it is.
    if (Engine::RectTransform* holder = second->parentRect()) b = b + holder->anchoredPosition;
    Engine::Vector2 d = b - a;
    bar->anchoredPosition = (a + b) * 0.5f;
    bar->sizeDelta = {d.Magnitude(), Thickness};
    // Ends on top of each other have no direction: the bar keeps the one it had.
    if (d.x == 0 && d.y == 0) return;
    // A bar looks the same turned by 180 degrees, so atan's range is enough; a vertical line is
    // handled apart to avoid dividing by zero. For d = (30, 40) the length is 50 and the angle
    // about 53 degrees.
    float angle = d.x == 0 ? (d.y > 0 ? 90.0f : -90.0f) : std::atan(d.y / d.x) * Degrees;
    transform()->SetLocalEulerAngles({0, 0, angle});
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::LineBetweenObjects, "Game.UI.LineBetweenObjects", Engine::Component) {
    using L = Game::UI::LineBetweenObjects;
    t.Field("object1", &L::object1);
    t.Field("object2", &L::object2);
    t.Field("image", &L::image);
    t.Field("rectTransform", &L::rectTransform);
}
