#pragma once
// The left-handed layout: the HUD rows run right to left, and groups registered for it have their child
// alignment mirrored, once per change of the mode.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class LeftHandedModeManager : public Foundation::SceneSingleton<LeftHandedModeManager> {
public:
    void Start() override;

    // Applies the saved left-handed choice.
    void UpdateLeftHandedMode();
    void AddAnchorChangingLayout(Engine::HorizontalLayoutGroup* group);
    void RemoveAnchorChangingLayout(Engine::HorizontalLayoutGroup* group);

    // Left and right swap on each row of the nine alignments; the centre column stays.
    static Engine::TextAnchor Mirrored(Engine::TextAnchor anchor);

    std::vector<Engine::Ref<Engine::HorizontalLayoutGroup>> layouts;
    std::vector<Engine::Ref<Engine::HorizontalLayoutGroup>> anchorChangingLayouts;
    // The mode last applied to the registered groups.
    bool lastState = false;

private:
    static void Mirror(Engine::HorizontalLayoutGroup* group);
};

}  // namespace Game::UI
