#include "game/foundation/GraphicsManager.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/BundleExampleUsage.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"

namespace Foundation {

int GraphicsManager::graphicsTier() const { return SaveData::instance()->graphicsTier(); }

void GraphicsManager::SetGraphics(float value) {
    int tier = static_cast<int>(value);
    SaveData::instance()->SetGraphicsTier(tier);
    auto* level = LevelManager::FindInstance();
    if (level != nullptr && level->isGameActivated) {
        if (auto* loader = BundleExampleUsage::FindInstance()) loader->StartCoroutine(loader->LoadAndInstantiateProps());
    }
    OnGraphicTierChanged.Raise();
}

}  // namespace Foundation

AERO_TYPE(Foundation::GraphicsManager, "Foundation.GraphicsManager", Engine::Component) {
    t.Operation("SetGraphics", &Foundation::GraphicsManager::SetGraphics);
}
