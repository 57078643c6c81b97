#pragma once
// Plays clips on its object: play, stop, pause, one-shots, volume, pitch (negative plays backwards), loop, mute,
// spatial blend and the mixer group it feeds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class AudioSystem;

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
public:
    ~AudioSource() override;
    bool IsBehaviour() const override { return false; }

    bool playOnAwake = true;
    bool loop = false;
    // Silences without stopping: time still advances.
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    // 0 is heard the same everywhere, 1 fully positional.
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    // Keeps playing through a global listener pause.
    bool ignoreListenerPause = false;
    // Authored output: the mixer asset and the group's name in it.
    Ref<AudioMixer> mixer;
    std::string outputGroup;

    AudioClip* clip() const { return clipRef.Get(); }
    // Stops playback (also when the clip is the same one).
    void SetClip(AudioClip* value);
    static Ref<AudioClip> AudioSource::*ClipField() { return &AudioSource::clipRef; }

    // From the start (the end when pitch is negative), or from a time set while stopped.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // On a voice of its own; counts toward isPlaying until it ends.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    // True while the clip or a one-shot sounds, also through a global pause; false once paused here.
    bool isPlaying() const;
    // Seconds into the clip; setting it moves a playing clip or sets where the next Play starts.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    float clipLength() const { return clip() != nullptr ? clip()->length() : 0.0f; }

    AudioMixerGroup* outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { output.Reset(group); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Voice {
        uint64_t id = 0;
        Ref<AudioClip> clip;
        double time = 0;
        float volumeScale = 1;
        bool restart = true;
        bool backwards = false;  // direction the output was last placed in
    };
    // The frame step: advances every voice by `dt` real seconds unless `frozen` (a global pause).
    void Advance(double dt, bool globallyPaused);
    std::optional<Voice>& mainVoice() { return main; }
    std::vector<Voice>& oneShotVoices() { return oneShots; }
    bool locallyPaused() const { return pausedHere; }

private:
    bool AdvanceVoice(Voice& v, double dt, bool looping);
    Ref<AudioClip> clipRef;
    mutable Ref<AudioMixerGroup> output;
    mutable bool outputResolved = false;
    AudioSystem* system = nullptr;
    std::optional<Voice> main;
    std::vector<Voice> oneShots;
    bool pausedHere = false;
    double pendingTime = 0;
    bool timeWritten = false;
    bool warnedDisabled = false;
};

}  // namespace Engine
