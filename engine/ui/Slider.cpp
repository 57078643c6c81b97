/*
 * Maps a number between two limits to the anchors of a fill and a handle, and maps pointer
 * positions back to that number. Changes go through Set, which clamps, stores, moves the parts and
 * then notifies if asked; dragging reaches it by way of the normalized value. A press has to come
 * before a drag, since OnPointerDown sets the grip offset that UpdateDrag subtracts.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The authored value may lie outside the range, so it is corrected without notifying.
    // UpdateVisuals still follows, because Set returns early when the value is already valid.
    Set(currentValue, false);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    float lo = minValue, hi = maxValue;
    // The limits are put in order first, so a minimum above the maximum still clamps to the span
    // between them.
    float c = Mathf::Clamp(v, std::fmin(lo, hi), std::fmax(lo, hi));
    if (wholeNumbers) c = std::round(c);
    return c;
}

float Slider::value() const { return wholeNumbers ? std::round(currentValue) : currentValue; }

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    if (currentValue == next) return;
    currentValue = next;
    // The parts move before listeners run, so a listener finds the slider already showing the new
    // value.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

float Slider::normalizedValue() const {
    // A range of zero length has no fraction to compute, so it counts as the start.
    if (minValue == maxValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

void Slider::SetMinValue(float v) {
    if (minValue == v) return;
    minValue = v;
    Set(currentValue, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue == v) return;
    maxValue = v;
    Set(currentValue, true);
    // Needed even when Set changes nothing, because the fraction depends on the limits: 5 sits at
    // 0.5 in 0 to 10 but at 0.25 in 0 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers == v) return;
    wholeNumbers = v;
    Set(currentValue, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction = d;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = Vector2::Zero(), mx = Vector2::One();
        // At 0.3 the fill spans 0 to 0.3 along its axis, or 0.7 to 1 when reversed; the other axis
        // stays stretched over the whole parent.
        if (reverse()) mn[a] = 1 - n;
        else mx[a] = n;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn = Vector2::Zero(), mx = Vector2::One();
        mn[a] = mx[a] = reverse() ? 1 - n : n;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return isActiveAndEnabled() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = nullptr;
    // The parent is measured because the handle and fill themselves move with the value.
    if (RectTransform* h = handleRect.Get()) track = h->parentRect();
    if (track == nullptr)
        if (RectTransform* f = fillRect.Get()) track = f->parentRect();
    if (track == nullptr) return;
    Rect r = track->rect();
    int a = axis();
    if (r.size()[a] <= 0) return;
    Vector2 local;
    if (!track->ScreenToLocal(e.position, local)) return;
    local -= r.position();
    // For a track at position -100 with size 200, a press at local 20 with an offset of 5 gives
    // (120 - 5) / 200 = 0.575, or 0.425 when reversed. Points beyond the ends clamp to 0 or 1.
    float v = Mathf::Clamp01((local - offset)[a] / r.size()[a]);
    SetNormalizedValue(reverse() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    offset = Vector2::Zero();
    // A press on the handle keeps the grip point; anywhere else jumps to the point.
    RectTransform* handle = handleRect.Get();
    if (handle != nullptr && handle->ContainsScreenPoint(e.position)) {
        Vector2 local;
        // Only the distance from the handle's centre is stored, so gripping the handle off-centre
        // does not shift the value.
        if (handle->ScreenToLocal(e.position, local)) offset = local - handle->rect().center();
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace Engine

AERO_ENUM(Engine::Slider::Direction, {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});

AERO_TYPE(Engine::Slider, "Engine.Slider", Engine::Selectable) {
    t.Field("fillRect", &Engine::Slider::fillRect);
    t.Field("handleRect", &Engine::Slider::handleRect);
    t.Field("direction", &Engine::Slider::direction);
    t.Field("minValue", &Engine::Slider::minValue);
    t.Field("maxValue", &Engine::Slider::maxValue);
    t.Field("wholeNumbers", &Engine::Slider::wholeNumbers);
    // Registered as the stored field, so a write through it does not pass through Set; OnEnable
    // does the clamping.
    t.Field("value", &Engine::Slider::currentValue);
    t.Field("onValueChanged", &Engine::Slider::onValueChanged);
    t.Operation("SetValue", &Engine::Slider::SetValue);
    t.Operation("SetValueWithoutNotify", &Engine::Slider::SetValueWithoutNotify);
    t.Operation("SetNormalizedValue", &Engine::Slider::SetNormalizedValue);
}
