#pragma once
// Sound state of one runtime: sources and listeners, global pause, playback advanced by real time, and the
// hand-off to a sound output when one is attached (headless, nothing is heard but every position is kept).
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/RuntimeSystem.h"

namespace Engine {

class AudioListener;
class AudioMixer;
class AudioSource;
class Runtime;

class AudioSystem : public RuntimeSystem {
public:
    explicit AudioSystem(Runtime& runtime);

    // The current runtime's system (created on first use); null without a runtime.
    static AudioSystem* Current();
    Runtime& runtime() { return owner; }

    bool paused = false;
    float volume = 1;

    // The first enabled listener, or null.
    AudioListener* listener() const;
    const std::vector<AudioSource*>& sources() const { return sourceList; }
    // The project's mixer (build.json "mixer"), loaded on first use; null when none is named.
    AudioMixer* projectMixer();
    uint64_t NextVoiceId() { return ++voiceCounter; }

    // Advances by `dt` real seconds and hands the voices to the output.
    void Advance(double dt);
    const std::vector<AudioVoice>& voices() const { return lastVoices; }

    void SetBackend(AudioBackend* backend) { output = backend; }
    AudioBackend* backend() const { return output; }

    void EndFrame() override;
    void Shutdown() override;

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);

private:
    float Attenuation(const AudioSource& s, Vector3& listenerPosition) const;
    Runtime& owner;
    std::vector<AudioSource*> sourceList;
    std::vector<AudioListener*> listenerList;
    std::vector<AudioVoice> lastVoices;
    AudioBackend* output = nullptr;
    AudioMixer* mixer = nullptr;
    bool mixerLooked = false;
    double lastRealtime = 0;
    uint64_t voiceCounter = 0;
};

}  // namespace Engine
