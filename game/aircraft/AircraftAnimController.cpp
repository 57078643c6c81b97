/*
 * Opens and closes the gear by setting the animator's "Gear" flag, playing one sound forward or
 * backward and recording the state in _gears. The sound and the animator are each optional, and
 * the state changes without them.
 */
#include "game/aircraft/AircraftAnimController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/Animator.h"

namespace Game::Control {

void AircraftAnimController::Start() {
    // An animator on the same object replaces the assigned one; without it the assigned one stays.
    if (auto* own = GetComponent<Engine::Animator>()) animator.Reset(own);
}

void AircraftAnimController::OpenGears() {
    if (Engine::AudioSource* s = gears.Get()) {
        // Closing leaves the pitch negative, so it has to be set back before each opening.
        s->pitch = 1;
        s->SetTime(0.01f);
        s->Play();
    }
    if (Engine::Animator* a = animator.Get()) a->SetBool("Gear", true);
    _gears = true;
}

void AircraftAnimController::CloseGears() {
    if (Engine::AudioSource* s = gears.Get()) {
        s->pitch = -1;
        // Backward playback must begin near the end: a 2 s clip starts at 1.9 s and runs toward
        // its beginning.
        s->SetTime(s->clipLength() - 0.1f);
        s->Play();
    }
    if (Engine::Animator* a = animator.Get()) a->SetBool("Gear", false);
    _gears = false;
}

void AircraftAnimController::SetGears(bool open) {
    if (open) OpenGears();
    else CloseGears();
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftAnimController, "Game.Control.AircraftAnimController", Engine::Component) {
    using A = Game::Control::AircraftAnimController;
    t.Field("animator", &A::animator);
    t.Field("gears", &A::gears);
    t.Field("_gears", &A::_gears);
    t.Operation("OpenGears", &A::OpenGears);
    t.Operation("CloseGears", &A::CloseGears);
    t.Operation("SetGears", &A::SetGears);
}
