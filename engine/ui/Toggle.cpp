/*
 * Holds an on/off value, shows it through a graphic's fade alpha and keeps it in step with an
 * optional group. Clicks and setters go through Set, which settles the value with the group before
 * its own listeners hear of it. groupRef is the wanted group, while registeredGroup is the one
 * holding this toggle now.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Registers again after OnDisable has unregistered the toggle.
    SetGroup(groupRef.Get());
    ShowCheck();
}

void Toggle::OnDisable() {
    if (registeredGroup != nullptr) {
        registeredGroup->UnregisterToggle(this);
        registeredGroup = nullptr;
    }
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (registeredGroup != nullptr) registeredGroup->UnregisterToggle(this);
    registeredGroup = nullptr;
    groupRef = newGroup;
    if (newGroup != nullptr && isActiveAndEnabled()) {
        newGroup->RegisterToggle(this);
        registeredGroup = newGroup;
        if (on) newGroup->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    bool before = on;
    on = value;
    ToggleGroup* g = groupRef.Get();
    if (g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Switching off the last one on in a group that forbids it puts the value back to true.
        if (on || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            on = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowCheck();
    // Compared after the group's correction, so a refused switch-off (true, false, true) notifies
    // nobody here.
    if (before != on && notify) onValueChanged.Invoke(on);
}

void Toggle::ShowCheck() {
    if (Graphic* g = graphic.Get()) g->fadeAlpha = on ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Checked only for clicks: SetIsOn works from code even when the toggle is not interactable.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

}  // namespace Engine

AERO_ENUM(Engine::Toggle::ToggleTransition, {{"None", 0}, {"Fade", 1}});

AERO_TYPE(Engine::Toggle, "Engine.Toggle", Engine::Selectable) {
    t.Field("isOn", &Engine::Toggle::on);
    t.Field("group", &Engine::Toggle::groupRef);
    t.Field("graphic", &Engine::Toggle::graphic);
    t.Field("toggleTransition", &Engine::Toggle::toggleTransition);
    t.Field("onValueChanged", &Engine::Toggle::onValueChanged);
    t.Operation("SetIsOn", &Engine::Toggle::SetIsOn);
    t.Operation("SetIsOnWithoutNotify", &Engine::Toggle::SetIsOnWithoutNotify);
}
