#pragma once
// A light source; the renderer uses one directional light for forward shading.
#include "engine/core/Component.h"
#include "engine/math/Colour.h"

namespace Engine {

class RenderSystem;

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    ~Light() override;
    bool IsBehaviour() const override { return false; }

    LightType type = LightType::Directional;
    Colour colour = Colour::White();
    float intensity = 1;
    bool shadows = false;
    float range = 10;
    float spotAngle = 30;

    // The direction the light travels (the object's forward).
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RenderSystem* system = nullptr;
};

}  // namespace Engine
