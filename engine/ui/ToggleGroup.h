#pragma once
// Keeps at most one of its toggles on (and, unless switching off is allowed, exactly one).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Toggle;

class ToggleGroup : public Component {
public:
    void Start() override;

    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle off (with or without notifying them).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // One on when switching off is not allowed; never more than one.
    void EnsureValidState();
    const std::vector<Ref<Toggle>>& toggles() const { return members; }

private:
    std::vector<Ref<Toggle>> members;
};

}  // namespace Engine
