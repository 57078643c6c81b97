/*
 * Each frame the hour of the time cycle is turned into a blend of two colours, which becomes the
 * start colour of the particle system that Start looked up. Nothing is carried over between
 * frames, so the tint follows the clock directly.
 */
#include "game/player/RainColor.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/TimeCycle.h"

namespace Game::Core {

void RainColor::Start() {
    ps = GetComponent<Engine::ParticleSystem>();
    if (curve.Length() == 0) Engine::Log::Warning("RainColor on '" + GetName() + "' has a blend curve without keys: the rain keeps colour a", this);
}

Engine::Colour RainColor::ColourAt(float hour) const { return Engine::Colour::Lerp(a, b, curve.Evaluate(hour)); }

void RainColor::Update() {
    Engine::ParticleSystem* particles = ps.Get();
    Foundation::TimeCycle* cycle = Foundation::TimeCycle::Instance();
    // Without a particle system or a running cycle the last colour stays.
    if (particles == nullptr || cycle == nullptr) return;
    particles->startColour = ColourAt(cycle->time);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::RainColor, "Game.Core.RainColor", Engine::Component) {
    t.Field("a", &Game::Core::RainColor::a);
    t.Field("b", &Game::Core::RainColor::b);
    t.Field("curve", &Game::Core::RainColor::curve);
    t.Field("ps", &Game::Core::RainColor::ps);
}
