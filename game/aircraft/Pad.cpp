/*
 * Turns a press and drag into a stick value in pos, which InputSystem polls each frame. A press
 * decides whether the touch counts, drags then move the knob and update pos, and release or
 * enabling returns both to rest. Positions are measured in the space of the knob's parent.
 */
#include "game/aircraft/Pad.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"

namespace Foundation::OnScreen {

namespace {
// Missing global state counts as not paused.
bool GamePaused() {
    auto* globals = Game::Core::GlobalVariables::FindInstance();
    return globals != nullptr && globals->isGamePaused();
}
}  // namespace

void Pad::Start() {
    if (Engine::RectTransform* knob = pad.Get()) m_StartPos = Engine::Vector3{knob->anchoredPosition.x, knob->anchoredPosition.y, 0};
}

void Pad::OnEnable() { Recentre(); }

void Pad::Recentre() {
    if (Engine::RectTransform* knob = pad.Get()) knob->anchoredPosition = Engine::Vector2{m_StartPos.x, m_StartPos.y};
    pos = Engine::Vector2::Zero();
}

bool Pad::ToKnobParent(const Engine::PointerEventData& eventData, Engine::Vector2& local) const {
    Engine::RectTransform* area = nullptr;
    if (Engine::RectTransform* knob = pad.Get()) area = knob->parentRect();
    // Falls back to this object's own rectangle when there is no knob or the knob has no parent.
    if (area == nullptr) area = GetComponent<Engine::RectTransform>();
    return Engine::RectTransform::ScreenPointToLocalPointInRectangle(area, eventData.position, eventData.pressEventCamera, local);
}

void Pad::OnPointerDown(Engine::PointerEventData& eventData) {
    Engine::Vector2 p;
    if (!ToKnobParent(eventData, p)) return;
    m_PointerDownPos = p;
    // A press exactly on the edge counts. With range 50, a press at (30, 0) gives pos (0.6, 0).
    if (p.Magnitude() <= m_MovementRange) {
        landInArea = true;
        if (Engine::RectTransform* knob = pad.Get()) knob->anchoredPosition = p;
        pos = m_MovementRange > 0 ? p / m_MovementRange : Engine::Vector2::Zero();
    } else {
        landInArea = false;
    }
}

void Pad::OnDrag(Engine::PointerEventData& eventData) {
    // Dragging while paused acts as letting go, so pos does not keep the last steering value.
    // landInArea is kept, so a finger still down after the pause can steer again.
    if (GamePaused()) {
        OnPointerUp(eventData);
        return;
    }
    // A touch that began outside the range is ignored even if it slides in.
    if (!landInArea) return;
    Engine::Vector2 p;
    if (!ToKnobParent(eventData, p)) return;
    // Past the range the direction is kept and the length cut, so pos has a length of at most 1.
    p = Engine::Vector2::ClampMagnitude(p, m_MovementRange);
    if (Engine::RectTransform* knob = pad.Get()) knob->anchoredPosition = Engine::Vector2{m_StartPos.x, m_StartPos.y} + p;
    pos = m_MovementRange > 0 ? p / m_MovementRange : Engine::Vector2::Zero();
}

void Pad::OnPointerUp(Engine::PointerEventData&) { Recentre(); }

}  // namespace Foundation::OnScreen

AERO_TYPE(Foundation::OnScreen::Pad, "Foundation.OnScreen.Pad", Engine::Component) {
    t.Field("pad", &Foundation::OnScreen::Pad::pad);
    t.Field("m_MovementRange", &Foundation::OnScreen::Pad::m_MovementRange);
    t.Field("landInArea", &Foundation::OnScreen::Pad::landInArea);
    t.Field("pos", &Foundation::OnScreen::Pad::pos);
}
