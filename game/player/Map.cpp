/*
 * Turns the pilot's position into a fraction of the mapped square and from that into an offset of
 * the picture, once per frame. Update places the picture first, because the arrow takes up
 * whatever part of the offset the picture's edges refuse, and stretches the line last, because it
 * reads both ends where they now stand. SetTarget places the marker inside the picture, so it
 * scrolls along without work per frame. A click resizes through ExpandMap and restarts the
 * coroutine that later undoes an enlargement.
 */
#include "game/player/Map.h"

#include <cmath>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/player/WorldPositionTeleporter.h"

namespace Game::Core {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// The platform's clamp: below the floor gives the floor, else above the ceiling gives the ceiling, so a view
// wider than the picture (floor above ceiling) pins to the ceiling instead of being undefined.
float Clamp(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

constexpr float Degrees = 57.29578f;

}  // namespace

Engine::GameObject* Map::player() {
    if (!_player) _player.Reset(Engine::GameObject::FindWithTag("Player"));
    return _player.Get();
}

Vector2 Map::MapPoint(const Vector3& p) const {
    const float side = 2 * lowerLeftCorner.x;
    return {(p.x - lowerLeftCorner.x) / side, (p.z - lowerLeftCorner.z) / side};
}

void Map::Start() { rect.Reset(gameObject()->GetComponent<Engine::RectTransform>()); }

void Map::Update() {
    Engine::GameObject* pilot = player();
    if (pilot == nullptr) return;
    Engine::RectTransform* picture = map ? map->rectTransform() : nullptr;
    Engine::RectTransform* view = rect.Get();
    if (picture == nullptr || view == nullptr) return;
    const Vector3 at = pilot->transform()->position();
    // NaN fails both comparisons in Clamp and would pass straight through into the picture's
    // position.
    if (!at.IsFinite()) return;

    const Vector2 W = picture->sizeDelta;
    const Vector2 w = view->rect().size();
    // The corners are true world points, so the floating origin's shift has to come off first.
    const Vector2 uv = MapPoint(Game::Systems::WorldPositionTeleporter::TruePosition(at));
    const float a = uv.x * W.x;
    const float b = uv.y * W.y;
    // The limits keep the picture's edges from coming inside the view. With a picture 1000 wide
    // and a view 200 wide the range is -900 to -100: a pilot at u = -0.5 gives -500, and one at u
    // = -0.04 gives -40, held at -100.
    const Vector2 placed{Clamp(a, w.x / 2 - W.x, -w.x / 2), Clamp(b, w.y / 2 - W.y, -w.y / 2)};
    picture->anchoredPosition = placed;

    if (Engine::Image* arrow = playerMarker.Get()) {
        const Vector3 f = pilot->transform()->forward();
        // World x and z fall as the picture runs right and up, hence both signs. Facing -x gives
        // (1, 0) and an angle of -90 degrees, which points right.
        const Vector2 up{-f.x, -f.z};
        // An angle about z instead of a from-to rotation, which has no answer for a vector pointing down; a
        // pilot looking straight up or down (no heading left beyond rounding) keeps the last angle.
        if (up.x * up.x + up.y * up.y > 1e-12f) arrowDegrees = std::atan2(-up.x, up.y) * Degrees;
        arrow->transform()->SetLocalEulerAngles({0, 0, arrowDegrees});
        // Zero while the picture scrolls freely. In the example above, -100 - (-40) puts the arrow
        // 60 left of the middle. The clamp holds it at the rim when the pilot leaves the mapped
        // square.
        if (Engine::RectTransform* r = arrow->rectTransform())
            r->anchoredPosition = {Clamp(placed.x - a, -w.x / 2, w.x / 2), Clamp(placed.y - b, -w.y / 2, w.y / 2)};
    }
    if (line && line->activeInHierarchy()) StretchLine();
}

void Map::StretchLine() {
    Engine::RectTransform* from = playerMarker ? playerMarker->rectTransform() : nullptr;
    Engine::RectTransform* to = target ? target->rectTransform() : nullptr;
    Engine::RectTransform* bar = line->GetComponent<Engine::RectTransform>();
    Engine::RectTransform* parent = bar != nullptr ? bar->parentRect() : nullptr;
    if (from == nullptr || to == nullptr || parent == nullptr) return;
    Vector2 a, b;
    // The two ends can hang under different parents, so both go through screen space into the
    // space of the bar's own parent.
    if (!parent->ScreenToLocal(from->LocalToScreen({}), a) || !parent->ScreenToLocal(to->LocalToScreen({}), b)) return;
    // Centred between the two, as long as the distance, turned along it.
    const Engine::Rect area = parent->rect();
    // The anchor's point in the parent's local space, from which anchoredPosition is counted.
    const Vector2 anchor{area.x + bar->anchorMin.x * area.width, area.y + bar->anchorMin.y * area.height};
    const Vector2 d = b - a;
    bar->anchoredPosition = (a + b) * 0.5f - anchor;
    bar->sizeDelta.y = d.Magnitude();
    // The bar's length lies along its y axis, so the angle is measured from up: d = (10, 0) gives
    // -90. When both ends coincide there is no direction and the last angle stays.
    if (d.x != 0 || d.y != 0) bar->transform()->SetLocalEulerAngles({0, 0, std::atan2(-d.x, d.y) * Degrees});
}

// Marker and line are shown before the checks, so a null objective shows them with the marker
// where it last was. The place is computed once per call.
void Map::SetTarget(Engine::GameObject* objective) {
    if (target) target->gameObject()->SetActive(true);
    if (line) line->SetActive(true);
    if (objective == nullptr || !target || !map) return;
    Engine::RectTransform* picture = map->rectTransform();
    Engine::RectTransform* marker = target->rectTransform();
    if (picture == nullptr || marker == nullptr) return;
    const Vector2 size = picture->rect().size();
    const Vector2 uv = MapPoint(Game::Systems::WorldPositionTeleporter::TruePosition(objective->transform()->position()));
    // u and v are negative or zero inside the square, so the sign turns them into offsets from the
    // picture's origin: u = -0.25 on a width of 1000 gives 250.
    marker->anchoredPosition = {-uv.x * size.x, -uv.y * size.y};
}

void Map::DisableTarget() {
    if (target) target->gameObject()->SetActive(false);
    if (line) line->SetActive(false);
}

void Map::ChangeMap(bool flooded) {
    if (map) map->sprite = flooded ? floodedMap : regularMap;
}

void Map::OnPointerClick(Engine::PointerEventData&) {
    const bool wasExtended = isExtended;
    isExtended = !isExtended;
    ExpandMap(wasExtended ? 0.5f : 2.0f);
    // Restarting the wait makes the five seconds count from the latest click. After a click that
    // shrinks the view, the new wait ends without effect.
    if (RMN.IsRunning()) StopCoroutine(RMN);
    RMN = StartCoroutine(ReturnMapToNormal());
}

void Map::ExpandMap(float factor) {
    // A call before Start finds `rect` unset and fetches the view itself. The size changes on the
    // view's parent.
    Engine::RectTransform* view = rect ? rect.Get() : gameObject()->GetComponent<Engine::RectTransform>();
    Engine::RectTransform* frame = view != nullptr ? view->parentRect() : nullptr;
    if (frame == nullptr) return;
    const Vector2 size = frame->rect().size();
    frame->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, size.x * factor);
    frame->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, size.y * factor);
    if (factor == 2.0f && OnMapExpansion) OnMapExpansion();
}

Engine::Routine Map::ReturnMapToNormal() {
    co_await Engine::WaitForSeconds(5);
    // ExpandMap multiplies the current size, so halving a view that is already normal would leave
    // it too small.
    if (isExtended) {
        ExpandMap(0.5f);
        isExtended = false;
    }
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::Map, "Game.Core.Map", Engine::Component) {
    using M = Game::Core::Map;
    t.Field("regularMap", &M::regularMap);
    t.Field("floodedMap", &M::floodedMap);
    t.Field("map", &M::map);
    t.Field("playerMarker", &M::playerMarker);
    t.Field("target", &M::target);
    t.Field("line", &M::line);
    t.Field("lowerLeftCorner", &M::lowerLeftCorner);
    t.Field("lowerRightCorner", &M::lowerRightCorner);
    t.Field("upperLeftCorner", &M::upperLeftCorner);
    t.Field("UpperRightCorner", &M::UpperRightCorner);
    t.Field("isExtended", &M::isExtended);
    t.Operation("SetTarget", &M::SetTarget);
    t.Operation("DisableTarget", &M::DisableTarget);
    t.Operation("ChangeMap", &M::ChangeMap);
}
