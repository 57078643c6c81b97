/*
 * Applies a graphics tier and keeps the options menu in step with it. The save data holds the only
 * copy, which graphicsTier reads back each time. SetGraphics stores the tier, reloads props if the
 * game is active, raises the event and refreshes the menu; Start only refreshes the menu.
 */
#include "game/foundation/GraphicsManager.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/BundleExampleUsage.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/ui/MenuInterface.h"

namespace Foundation {

int GraphicsManager::graphicsTier() const { return SaveData::instance()->graphicsTier(); }

void GraphicsManager::Start() { UpdateUI(graphicsTier()); }

// The upper bound is tested with >= because 2147483648 is exact as a float, while the largest int,
// one less, is not.
void GraphicsManager::SetGraphics(float value) {
    // Truncating a value no int holds is undefined: such a value cannot have come from the slider.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f) {
        Engine::Log::Warning("Graphics tier " + std::to_string(value) + " is not a number of a tier; ignored", this);
        return;
    }
    // Truncation makes 2.9 tier 2.
    int tier = static_cast<int>(value);
    // Stored before the event, so a listener that calls graphicsTier() gets the new tier.
    SaveData::instance()->SetGraphicsTier(tier);
    auto* level = LevelManager::FindInstance();
    // Props are reloaded only after LevelManager has begun its scene chain.
    if (level != nullptr && level->isGameActivated) {
        if (auto* loader = BundleExampleUsage::FindInstance()) loader->StartCoroutine(loader->LoadAndInstantiateProps());
    }
    OnGraphicTierChanged.Raise();
    UpdateUI(tier);
}

void GraphicsManager::UpdateUI(int value) {
    auto* menu = Game::UI::MenuInterface::FindInstance();
    if (menu == nullptr) return;
    // Without notification: the slider's listener is SetGraphics itself.
    if (Engine::Slider* slider = menu->gfx.Get()) slider->SetValueWithoutNotify(static_cast<float>(value));
    // Slider and label are checked separately, so either can be missing.
    Engine::Text* label = menu->gfxText.Get();
    if (label == nullptr) return;
    switch (value) {
        case 1: label->SetText("Low"); break;
        case 2: label->SetText("Medium"); break;
        case 3: label->SetText("High"); break;
        default: break;
    }
}

}  // namespace Foundation

AERO_TYPE(Foundation::GraphicsManager, "Foundation.GraphicsManager", Engine::Component) {
    t.Operation("SetGraphics", &Foundation::GraphicsManager::SetGraphics);
    t.Operation("UpdateUI", &Foundation::GraphicsManager::UpdateUI);
}
