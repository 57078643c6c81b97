#pragma once
// The virtual stick: a knob dragged within a radius; `pos` is its offset divided by the radius.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Foundation::OnScreen {

class Pad : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IDragHandler,
            public Engine::IPointerUpHandler {
public:
    void Start() override;
    void OnEnable() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    Engine::Vector2 GetValue() const { return pos; }
    float movementRange() const { return m_MovementRange; }
    void SetMovementRange(float value) { m_MovementRange = value; }

    // The knob.
    Engine::Ref<Engine::RectTransform> pad;
    // Radius of the stick in interface units.
    float m_MovementRange = 50;
    // The current press began inside the radius.
    bool landInArea = false;
    // The press point in the knob's parent rectangle, relative to its pivot.
    Engine::Vector2 m_PointerDownPos;
    // The knob's resting position.
    Engine::Vector3 m_StartPos;
    // Each axis -1..1.
    Engine::Vector2 pos;

private:
    bool ToKnobParent(const Engine::PointerEventData& eventData, Engine::Vector2& local) const;
    void Recentre();
};

}  // namespace Foundation::OnScreen
