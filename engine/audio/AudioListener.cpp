/*
 * Enrols the listener with the current AudioSystem and passes the global pause and volume through
 * to it. The pointer taken in OnEnable is kept until OnDestroy, so the listener leaves the same
 * system it joined. Without a current system the setters do nothing and the getters report
 * unpaused and full volume.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

AERO_TYPE(Engine::AudioListener, "Engine.AudioListener", Engine::Component) {}

AudioListener::~AudioListener() {
    if (system != nullptr) system->Remove(this);
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Current();
    return s != nullptr && s->paused;
}

void AudioListener::SetPause(bool value) {
    if (AudioSystem* s = AudioSystem::Current()) s->paused = value;
}

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Current();
    return s != nullptr ? s->volume : 1.0f;
}

void AudioListener::SetVolume(float value) {
    // Negative values become 0; there is no upper limit.
    if (AudioSystem* s = AudioSystem::Current()) s->volume = value < 0 ? 0 : value;
}

void AudioListener::OnEnable() {
    system = AudioSystem::Current();
    if (system != nullptr) system->Add(this);
}

void AudioListener::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void AudioListener::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
