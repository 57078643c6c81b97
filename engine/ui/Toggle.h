#pragma once
// An on/off switch: a click flips it; changes notify synchronously and only when the value really changes.
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };

    void OnEnable() override;
    void OnDisable() override;

    bool isOn() const { return on; }
    // Notifies on a change. In a group, turning on first turns the one that was on off (its listeners get
    // false), then notifies this one; the last one on stays on unless the group allows switching off.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const { return groupRef.Get(); }
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(PointerEventData& eventData) override;

    // Authored state ("isOn") and parts.
    bool on = false;
    Ref<ToggleGroup> groupRef;
    // The check mark, shown while on.
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    SceneEvent<bool> onValueChanged;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowCheck();
    ToggleGroup* registeredGroup = nullptr;
};

}  // namespace Engine
