/*
 * Applies the saved left-handed choice to two sets of layout groups. Rows in layouts are given the
 * mode outright, so repeating that is harmless, while groups in anchorChangingLayouts are flipped
 * relative to their present alignment. lastState records which way those groups now face, and it
 * must change together with them.
 */
#include "game/ui/LeftHandedModeManager.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"
#include "game/foundation/SaveData.h"

namespace Game::UI {

using Engine::TextAnchor;

void LeftHandedModeManager::Start() { UpdateLeftHandedMode(); }

// Its own inverse: UpperLeft becomes UpperRight and a second call brings it back, so one function
// serves both directions of the mode change.
TextAnchor LeftHandedModeManager::Mirrored(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
        case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
        case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
        case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
        case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
        case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
        default: return anchor;
    }
}

void LeftHandedModeManager::Mirror(Engine::HorizontalLayoutGroup* group) {
    if (group != nullptr) group->childAlignment = Mirrored(group->childAlignment);
}

void LeftHandedModeManager::UpdateLeftHandedMode() {
    bool mode = Foundation::SaveData::instance()->leftHandedMode();
    for (auto& row : layouts)
        if (Engine::HorizontalLayoutGroup* group = row.Get()) group->reverseArrangement = mode;
    // A second flip would undo the first, so the registered groups are touched only when the mode
    // differs from the one they already show.
    if (mode == lastState) return;
    for (auto& group : anchorChangingLayouts) Mirror(group.Get());
    lastState = mode;
}

void LeftHandedModeManager::AddAnchorChangingLayout(Engine::HorizontalLayoutGroup* group) {
    if (group == nullptr) return;
    // Add a group once and in its right-handed alignment: two entries for the same group would
    // flip it twice per change and cancel out.
    anchorChangingLayouts.emplace_back(group);
    // Against the mode applied so far, not the saved one: the next update mirrors everything once.
    if (lastState) Mirror(group);
}

// Drops the first matching entry and leaves the group's alignment as it stands; a group that was
// not registered is ignored.
void LeftHandedModeManager::RemoveAnchorChangingLayout(Engine::HorizontalLayoutGroup* group) {
    auto found = std::find_if(anchorChangingLayouts.begin(), anchorChangingLayouts.end(),
                              [group](const auto& held) { return held.Get() == group; });
    if (found != anchorChangingLayouts.end()) anchorChangingLayouts.erase(found);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::LeftHandedModeManager, "Game.UI.LeftHandedModeManager", Engine::Component) {
    using M = Game::UI::LeftHandedModeManager;
    t.Field("layouts", &M::layouts);
    t.Field("anchorChangingLayouts", &M::anchorChangingLayouts);
    t.Field("lastState", &M::lastState);
    t.Operation("UpdateLeftHandedMode", &M::UpdateLeftHandedMode);
    t.Operation("AddAnchorChangingLayout", &M::AddAnchorChangingLayout);
    t.Operation("RemoveAnchorChangingLayout", &M::RemoveAnchorChangingLayout);
}
