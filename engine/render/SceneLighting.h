#pragma once
// Authored lighting of a scene: copied into the runtime's render settings when it is enabled.
#include "engine/core/Component.h"
#include "engine/render/Lighting.h"

namespace Engine {

class RenderSettings;

class SceneLighting : public Component, public Lighting {
public:
    bool IsBehaviour() const override { return false; }

    void Apply(RenderSettings& settings) const;
    void OnEnable() override;
};

}  // namespace Engine
