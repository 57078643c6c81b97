#pragma once
// A glow drawn over the view at its object's screen position, scaled by brightness.
#include "engine/core/Component.h"
#include "engine/math/Colour.h"

namespace Engine {

class RenderSystem;

class LensFlare : public Component {
public:
    ~LensFlare() override;
    bool IsBehaviour() const override { return false; }

    float brightness = 1;
    Colour colour = Colour::White();
    float fadeSpeed = 3;
    // Directional flares sit at infinity along the object's backward axis (a sun flare).
    bool directional = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RenderSystem* system = nullptr;
};

}  // namespace Engine
