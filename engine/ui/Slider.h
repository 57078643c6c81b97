#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along its track; notifies only on a change.
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    void OnEnable() override;

    // Authored: the track parts and range. `fillRect` stretches from the start to the value; `handleRect`
    // sits at the value; presses are measured in the handle's parent (else the fill's parent).
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float currentValue = 0;
    SceneEvent<float> onValueChanged;

    float value() const;
    // Clamped to the range (and rounded with whole numbers); notifies when the stored value changes.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // Changing the range re-clamps the value (notifying when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetDirection(Direction d);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    // Moves the fill and handle to the value.
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    int axis() const { return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1; }
    bool reverse() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void UpdateDrag(const PointerEventData& eventData);
    bool MayDrag(const PointerEventData& eventData) const;
    Vector2 offset;
};

}  // namespace Engine
