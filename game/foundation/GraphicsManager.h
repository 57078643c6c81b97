#pragma once
// The chosen graphics tier (1 low, 2 medium, 3 high): stored, and followed by props, cameras and terrain.
#include "engine/core/Event.h"
#include "game/foundation/SceneSingleton.h"

namespace Foundation {

class GraphicsManager : public SceneSingleton<GraphicsManager> {
public:
    int graphicsTier() const;
    // Stores the tier (the value truncated); once the scene chain runs, props follow the new tier.
    void SetGraphics(float value);
    // The options slider and its label ("Low", "Medium", "High"; other tiers leave the label alone).
    void UpdateUI(int value);

    void Start() override;

    // Cameras and terrains re-apply their settings from here.
    Engine::Event<> OnGraphicTierChanged;
};

}  // namespace Foundation
