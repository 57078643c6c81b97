#pragma once
// A soft dark patch laid on whatever lies at its object: drawn over the surfaces already there, flat in the
// object's x-z plane, strongest at its centre and fading to nothing at its rim (a blob shadow).
#include "engine/core/Component.h"
#include "engine/math/Colour.h"
#include "engine/math/Vector2.h"

namespace Engine {

class RenderSystem;

class Decal : public Component {
public:
    ~Decal() override;
    bool IsBehaviour() const override { return false; }

    // Metres along the object's x and z axes, before its scale.
    Vector2 size{1, 1};
    // Alpha is the darkness at the centre.
    Colour colour{0, 0, 0, 0.5f};

    // Radius of a sphere around the object that holds the whole patch.
    float BoundingRadius() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RenderSystem* system = nullptr;
};

}  // namespace Engine
