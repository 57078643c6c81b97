/*
 * Keeps one strength from 0 to 100 and scales the authored flame and smoke emission by it each
 * frame. Water collisions lower it and record the time, which holds back regrowth in Update.
 */
#include "game/missions/Fire.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"

namespace Game::Systems::Core {

void Fire::Start() {
    // Read before Update first overwrites the rate; this authored value is what full strength
    // means.
    if (Engine::ParticleSystem* flames = fire.Get()) defaultFireEmission = flames->emission.rateOverTime;
    if (Engine::ParticleSystem* plume = smoke.Get()) defaultSmokeEmission = plume->emission.rateOverTime;
}

void Fire::Update() {
    // Regrowing from 0 to 100 takes 1000 seconds at 0.1 per second.
    if (Engine::Time::time() - lastTime >= RegrowDelay)
        life = std::clamp(life + Engine::Time::deltaTime() * RegrowPerSecond, 0.0f, 100.0f);
    float strength = Engine::Mathf::Clamp01(life / 100);
    if (Engine::ParticleSystem* flames = fire.Get()) flames->emission.rateOverTime = defaultFireEmission * strength;
    if (Engine::ParticleSystem* plume = smoke.Get()) plume->emission.rateOverTime = defaultSmokeEmission * strength;
}

void Fire::OnParticleCollision(Engine::GameObject* other) {
    if (other == nullptr || !other->CompareTag("Water")) return;
    // At 0.72 a hit, a full fire needs 139 hits to reach 0.
    life = std::clamp(life - WaterHit, 0.0f, 100.0f);
    lastTime = Engine::Time::time();
}

}  // namespace Game::Systems::Core

using Game::Systems::Core::Fire;
AERO_TYPE(Game::Systems::Core::Fire, "Game.Systems.Core.Fire", Engine::Component) {
    t.Field("fire", &Fire::fire);
    t.Field("smoke", &Fire::smoke);
    t.Field("life", &Fire::life);
    t.Field("lastTime", &Fire::lastTime);
}
