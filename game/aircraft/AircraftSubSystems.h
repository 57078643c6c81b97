#pragma once
// Doors and the seatbelt sign: a flag each and a clip for each change.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Game::Control {

class AircraftSubSystems : public Engine::Component {
public:
    void SetDoor(bool open);
    void SetSeatbelt(bool on);

    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::AudioClip> doorOpen;
    Engine::Ref<Engine::AudioClip> doorClose;
    Engine::Ref<Engine::AudioClip> seatbeltOn;
    Engine::Ref<Engine::AudioClip> seatbeltOff;
    bool isDoorOpen = false;
    bool isSeatbeltOn = false;

private:
    void PlayOnly(Engine::AudioClip* clip);
};

}  // namespace Game::Control
