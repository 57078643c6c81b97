/*
 * Builds a table of 32 cull distances, one per layer, from the authored records and the current
 * graphics tier, and hands it to the camera on the same object. Awake fills it once and then
 * subscribes, so each tier change rebuilds the whole table; OnDestroy ends the subscription.
 */
#include "game/foundation/LimitRenderDistance.h"

#include <array>

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/Camera.h"
#include "game/foundation/GraphicsManager.h"

namespace Foundation {

void LimitRenderDistance::Awake() {
    selfCamera = GetComponent<Engine::Camera>();
    // Runs before the subscription, so the distances are applied even when there is no graphics
    // manager.
    UpdateCameraRenderDistances();
    if (auto* graphics = GraphicsManager::Instance())
        graphics->OnGraphicTierChanged.Subscribe(this, &LimitRenderDistance::GraphicsTierChanged);
}

void LimitRenderDistance::OnDestroy() {
    if (auto* graphics = GraphicsManager::FindInstance())
        graphics->OnGraphicTierChanged.Unsubscribe(this, &LimitRenderDistance::GraphicsTierChanged);
}

void LimitRenderDistance::UpdateCameraRenderDistances() {
    Engine::Camera* camera = selfCamera.Get();
    if (camera == nullptr) {
        Engine::Log::Error("LimitRenderDistance was not attached to a camera!", this);
        return;
    }
    auto* graphics = GraphicsManager::Instance();
    // Without a manager the records are read at tier 0.
    const int tier = graphics != nullptr ? graphics->graphicsTier() : 0;
    // Zeroed first, so a layer that no record names is passed as 0.
    std::array<float, 32> distances{};
    for (const LayerRenderLimitData& record : renderLimitData) {
        int layer = Engine::LayerMask::NameToLayer(record.LayerName);
        if (layer < 0 || layer >= 32) {
            Engine::Log::Warning("LimitRenderDistance: no layer named \"" + record.LayerName + "\"; its distances are skipped",
                                 this);
            continue;
        }
        // If two records name the same layer, the later one wins.
        distances[static_cast<size_t>(layer)] = record.DistanceFor(tier);
    }
    camera->SetLayerCullDistances(distances);
    camera->layerCullSpherical = true;
}

}  // namespace Foundation

AERO_TYPE(Foundation::LimitRenderDistance, "Foundation.LimitRenderDistance", Engine::Component) {
    t.Field("renderLimitData", &Foundation::LimitRenderDistance::renderLimitData);
}
