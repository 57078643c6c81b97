/*
 * Moves a knob with the pointer: Start records its rest position, a press records where the finger
 * landed, each drag places the knob by the distance from there, and release puts it back. Start
 * must run before a drag, since the rest position is the base of each placement.
 */
#include "game/aircraft/OnScreenStickC.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Foundation::OnScreen {

void OnScreenStickC::Start() {
    if (auto* r = GetComponent<Engine::RectTransform>()) m_StartPos = Engine::Vector3{r->anchoredPosition.x, r->anchoredPosition.y, 0};
}

// Works in the parent's space because the knob itself moves during the drag, which would shift its
// own frame under the finger.
bool OnScreenStickC::ToParent(const Engine::PointerEventData& eventData, Engine::Vector2& local) const {
    auto* r = GetComponent<Engine::RectTransform>();
    Engine::RectTransform* parent = r != nullptr ? r->parentRect() : nullptr;
    return Engine::RectTransform::ScreenPointToLocalPointInRectangle(parent, eventData.position, eventData.pressEventCamera, local);
}

void OnScreenStickC::OnPointerDown(Engine::PointerEventData& eventData) {
    Engine::Log::Info("down", this);
    ToParent(eventData, m_PointerDownPos);
}

void OnScreenStickC::OnDrag(Engine::PointerEventData& eventData) {
    Engine::Vector2 p;
    if (!ToParent(eventData, p)) return;
    // Measuring from the press point keeps the knob from jumping to the finger. With range 50, a
    // drag of (60, 80) is cut to (30, 40) and logged as (0.6, 0.8).
    Engine::Vector2 offset = Engine::Vector2::ClampMagnitude(p - m_PointerDownPos, m_MovementRange);
    if (auto* r = GetComponent<Engine::RectTransform>()) r->anchoredPosition = Engine::Vector2{m_StartPos.x, m_StartPos.y} + offset;
    Engine::Vector2 value = m_MovementRange > 0 ? offset / m_MovementRange : Engine::Vector2::Zero();
    std::ostringstream line;
    line << value;
    Engine::Log::Info(line.str(), this);
}

void OnScreenStickC::OnPointerUp(Engine::PointerEventData&) {
    if (auto* r = GetComponent<Engine::RectTransform>()) r->anchoredPosition = Engine::Vector2{m_StartPos.x, m_StartPos.y};
}

}  // namespace Foundation::OnScreen

AERO_TYPE(Foundation::OnScreen::OnScreenStickC, "Foundation.OnScreen.OnScreenStickC", Engine::Component) {
    t.Field("m_MovementRange", &Foundation::OnScreen::OnScreenStickC::m_MovementRange);
}
