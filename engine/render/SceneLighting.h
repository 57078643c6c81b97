#pragma once
// Authored render settings of a scene: copied into the runtime's settings when it is enabled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderSettings.h"

namespace Engine {

class SceneLighting : public Component {
public:
    bool IsBehaviour() const override { return false; }

    Colour ambientSkyColour{0.212f, 0.227f, 0.259f, 1};
    Colour ambientEquatorColour{0.114f, 0.125f, 0.133f, 1};
    Colour ambientGroundColour{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Colour fogColour{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Colour skyTopColour{0.25f, 0.45f, 0.8f, 1};
    Colour skyHorizonColour{0.7f, 0.8f, 0.9f, 1};
    Colour skyBottomColour{0.35f, 0.35f, 0.35f, 1};
    Ref<Material> skybox;
    Ref<Light> sun;

    void Apply(RenderSettings& settings) const;
    void OnEnable() override;
};

}  // namespace Engine
