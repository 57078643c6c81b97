/*
 * Drives a lens flare's brightness from the game clock: Start finds the flare unless one is
 * already set, and Update writes a value computed afresh each frame, so no blink state is kept.
 */
#include "game/aircraft/FlashingFlare.h"

#include <cmath>

#include "engine/core/TypeRegistration.h"
#include "engine/render/LensFlare.h"
#include "game/foundation/GlobalVariables.h"

namespace Game::Control {

void FlashingFlare::Start() {
    if (!flare) flare.Reset(GetComponent<Engine::LensFlare>());
}

float FlashingFlare::Brightness(float clock, int division, float timeMultiplication) {
    if (division <= 0) return 0;
    // In double the product of two floats is exact. With the defaults, clock 1.5 gives beat 150,
    // remainder 3, lit; clock 1.25 gives 125, remainder 6, dark.
    double beats = std::floor(static_cast<double>(clock) * timeMultiplication);
    if (!std::isfinite(beats)) return 0;
    // The remainder is taken before the cast so that a huge beat count cannot overflow the
    // integer.
    long long k = static_cast<long long>(std::fmod(beats, static_cast<double>(division)));
    return k == 0 || k == 3 ? 1.0f : 0.0f;
}

void FlashingFlare::Update() {
    if (Engine::LensFlare* f = flare.Get())
        f->brightness = Brightness(Game::Core::GlobalVariables::time(), division, timeMultiplication);
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::FlashingFlare, "Game.Control.FlashingFlare", Engine::Component) {
    using A = Game::Control::FlashingFlare;
    t.Field("division", &A::division);
    t.Field("timeMultiplication", &A::timeMultiplication);
    t.Field("flare", &A::flare);
}
