#pragma once
// Tints the rain by the hour: the particles' start colour blends from `a` to `b` along `curve`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/math/Curve.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Core {

class RainColor : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // The start colour at `hour`, the curve's blend clamped to [0, 1].
    Engine::Colour ColourAt(float hour) const;

    Engine::Colour a;
    Engine::Colour b;
    Engine::Curve curve;
    Engine::Ref<Engine::ParticleSystem> ps;
};

}  // namespace Game::Core
