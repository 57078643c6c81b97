/*
 * Keeps the door and seatbelt states as flags and answers every change with a sound. Both setters
 * store the flag, then go through one helper, so they share a single audio source and the newest
 * call cuts off whatever was still playing.
 */
#include "game/aircraft/AircraftSubSystems.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Control {

void AircraftSubSystems::PlayOnly(Engine::AudioClip* clip) {
    Engine::AudioSource* s = audioSource.Get();
    if (s == nullptr) return;
    if (s->isPlaying()) s->Stop();
    // With a null clip the source has still been stopped, so the earlier sound doesn't run on
    // under the new state.
    if (clip != nullptr) s->PlayOneShot(clip);
}

void AircraftSubSystems::SetDoor(bool open) {
    isDoorOpen = open;
    PlayOnly(open ? doorOpen.Get() : doorClose.Get());
}

void AircraftSubSystems::SetSeatbelt(bool on) {
    isSeatbeltOn = on;
    PlayOnly(on ? seatbeltOn.Get() : seatbeltOff.Get());
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftSubSystems, "Game.Control.AircraftSubSystems", Engine::Component) {
    using A = Game::Control::AircraftSubSystems;
    t.Field("audioSource", &A::audioSource);
    t.Field("doorOpen", &A::doorOpen);
    t.Field("doorClose", &A::doorClose);
    t.Field("seatbeltOn", &A::seatbeltOn);
    t.Field("seatbeltOff", &A::seatbeltOff);
    t.Field("isDoorOpen", &A::isDoorOpen);
    t.Field("isSeatbeltOn", &A::isSeatbeltOn);
    t.Operation("SetDoor", &A::SetDoor);
    t.Operation("SetSeatbelt", &A::SetSeatbelt);
}
