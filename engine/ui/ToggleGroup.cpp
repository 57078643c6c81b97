/*
 * Keeps the registered toggles in registration order and switches the others off when one goes on.
 * Members are references that can go empty, so the loops test them, and UnregisterToggle and
 * EnsureValidState sweep the empty ones out. Start runs EnsureValidState to settle the opening
 * state.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle == nullptr) return;
    for (auto& m : members)
        if (m.Get() == toggle) return;
    members.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(members, [&](const Ref<Toggle>& m) { return !m || m.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // A copy is walked because switching a toggle may run callbacks that register or unregister
    // toggles, which would invalidate iterators into the live list.
    auto snapshot = members;
    for (auto& m : snapshot) {
        Toggle* t = m.Get();
        if (t == nullptr || t == toggle) continue;
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(members.begin(), members.end(), [](const Ref<Toggle>& m) { return m && m->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& m : members)
        if (m && m->isOn()) out.push_back(m.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool saved = allowSwitchOff;
    // Raised for the whole loop, so that code reading the flag meanwhile sees an empty selection
    // as permitted; the earlier value returns at the end.
    allowSwitchOff = true;
    auto snapshot = members;
    for (auto& m : snapshot)
        if (Toggle* t = m.Get()) {
            if (sendCallback) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = saved;
}

// With A, B, C registered in that order: if B and C are on, B stays and C goes off; if none is on
// and switching off is not allowed, A goes on.
void ToggleGroup::EnsureValidState() {
    std::erase_if(members, [](const Ref<Toggle>& m) { return !m; });
    if (!allowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        Toggle* first = members.front().Get();
        first->SetIsOn(true);
        NotifyToggleOn(first);
    }
    auto active = ActiveToggles();
    if (active.size() > 1) {
        Toggle* keep = active.front();
        for (Toggle* t : active)
            if (t != keep) t->SetIsOn(false);
    }
}

}  // namespace Engine

AERO_TYPE(Engine::ToggleGroup, "Engine.ToggleGroup", Engine::Component) {
    t.Field("allowSwitchOff", &Engine::ToggleGroup::allowSwitchOff);
    t.Operation("SetAllTogglesOff", &Engine::ToggleGroup::SetAllTogglesOff);
    t.Operation("EnsureValidState", &Engine::ToggleGroup::EnsureValidState);
}
