#pragma once
// A test stick that follows the finger within its range and logs its offset; nothing reads it.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace Foundation::OnScreen {

class OnScreenStickC : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IDragHandler,
                       public Engine::IPointerUpHandler {
public:
    void Start() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    float m_MovementRange = 50;
    Engine::Vector2 m_PointerDownPos;
    Engine::Vector3 m_StartPos;

private:
    bool ToParent(const Engine::PointerEventData& eventData, Engine::Vector2& local) const;
};

}  // namespace Foundation::OnScreen
