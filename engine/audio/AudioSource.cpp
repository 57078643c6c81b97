/*
 * Tracks what a source is playing as voices, each a clip with a position in seconds; no samples
 * are mixed here. Play sets the single main voice, PlayOneShot adds independent ones, and Advance
 * moves them by elapsed time times pitch and drops those that have ended. OnEnable joins the
 * AudioSystem before playOnAwake starts anything, because voice ids come from that system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

AERO_ENUM(AudioRolloffMode, {{"Logarithmic", 0}, {"Linear", 1}});

namespace {
void SetTimeOp(AudioSource& s, float seconds) { s.SetTime(seconds); }
}  // namespace

AERO_TYPE(Engine::AudioSource, "Engine.AudioSource", Engine::Component) {
    t.Field("clip", AudioSource::ClipField());
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("loop", &AudioSource::loop);
    t.Field("mute", &AudioSource::mute);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Field("rolloffMode", &AudioSource::rolloffMode);
    t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    t.Field("mixer", &AudioSource::mixer);
    t.Field("outputGroup", &AudioSource::outputGroup);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
    t.Operation("SetTime", &SetTimeOp);
}

AudioSource::~AudioSource() {
    if (system != nullptr) system->Remove(this);
}

void AudioSource::SetClip(AudioClip* value) {
    // Ends every voice of the old clip, one-shots included, and discards a pending time. A start
    // time must therefore be set after the clip.
    Stop();
    clipRef.Reset(value);
}

void AudioSource::Play() {
    AudioClip* c = clip();
    if (c == nullptr || c->samples() == 0) return;
    if (!isActiveAndEnabled()) {
        if (!warnedDisabled) Log::Warning("Can not play a disabled audio source", this);
        warnedDisabled = true;
        return;
    }
    Voice v;
    v.id = system != nullptr ? system->NextVoiceId() : 1;
    v.clip.Reset(c);
    // A time set while stopped is used for this start only and cleared below. Otherwise playback
    // begins at 0, or at the clip's end when the pitch is negative.
    if (timeWritten) v.time = pendingTime;
    else v.time = pitch < 0 ? c->length() : 0.0;
    v.backwards = pitch < 0;
    // Replaces a main voice that is already playing, so a second Play starts over under the new
    // voice's id.
    main = v;
    pausedHere = false;
    timeWritten = false;
    pendingTime = 0;
}

void AudioSource::Stop() {
    main.reset();
    oneShots.clear();
    pausedHere = false;
    timeWritten = false;
    pendingTime = 0;
}

void AudioSource::Pause() {
    // Holds only the main voice. One-shots run on, and isPlaying stays true while any of them
    // remain.
    if (main) pausedHere = true;
}

void AudioSource::UnPause() { pausedHere = false; }

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (c == nullptr || c->samples() == 0 || !isActiveAndEnabled()) return;
    Voice v;
    v.id = system != nullptr ? system->NextVoiceId() : 1;
    v.clip.Reset(c);
    v.time = pitch < 0 ? c->length() : 0.0;
    v.backwards = pitch < 0;
    v.volumeScale = volumeScale;
    oneShots.push_back(v);
}

bool AudioSource::isPlaying() const { return (main && !pausedHere) || !oneShots.empty(); }

float AudioSource::time() const { return static_cast<float>(main ? main->time : pendingTime); }

void AudioSource::SetTime(float seconds) {
    float length = clipLength();
    // Non-finite input becomes 0, then the value is held within the clip: 12 seconds on a
    // 10-second clip gives 10.
    double t = std::clamp(static_cast<double>(std::isfinite(seconds) ? seconds : 0.0f), 0.0, static_cast<double>(length));
    if (main) {
        main->time = t;
        // Marks the jump, so that it can be told apart from ordinary progress.
        main->restart = true;
    } else {
        pendingTime = t;
        timeWritten = true;
    }
}

int AudioSource::timeSamples() const {
    AudioClip* c = clip();
    return c != nullptr ? static_cast<int>(time() * static_cast<float>(c->frequency())) : 0;
}

AudioMixerGroup* AudioSource::outputAudioMixerGroup() const {
    // The name lookup happens once and a failed one is remembered too, so a later change to
    // `outputGroup` has no effect while the flag is set. A group already held in `output` takes
    // precedence over the name.
    if (!outputResolved) {
        outputResolved = true;
        if (!output && !outputGroup.empty())
            if (AudioMixer* m = mixer.Get()) output.Reset(m->FindGroup(outputGroup));
    }
    return output.Get();
}

// Returns false when the voice is finished or has no usable clip, and the caller then drops it.
// The current pitch counts, not the one at the start: a change of sign turns a running voice
// round, and a pitch of 0 holds it in place.
bool AudioSource::AdvanceVoice(Voice& v, double dt, bool looping) {
    AudioClip* c = v.clip.Get();
    if (c == nullptr) return false;
    double length = c->length();
    if (length <= 0) return false;
    v.time += dt * pitch;
    if (pitch > 0 && v.time >= length) {
        if (!looping) return false;
        // The remainder keeps the overshoot, so loops stay in time: 2.3 in a 2-second clip becomes
        // 0.3, even after a step longer than the clip.
        v.time = std::fmod(v.time, length);
    } else if (pitch < 0 && v.time <= 0) {
        if (!looping) return false;
        // fmod keeps the sign of its first argument, so -0.3 in a 2-second clip becomes 2 - 0.3 =
        // 1.7.
        v.time = length + std::fmod(v.time, length);
    }
    return true;
}

void AudioSource::Advance(double dt, bool globallyPaused) {
    if (globallyPaused && !ignoreListenerPause) return;
    if (main && !pausedHere && !AdvanceVoice(*main, dt, loop)) main.reset();
    for (size_t i = 0; i < oneShots.size();) {
        // The index moves only past a voice that stays, since erasing shifts the next one into the
        // same slot. One-shots never loop, whatever `loop` says.
        if (AdvanceVoice(oneShots[i], dt, false)) ++i;
        else oneShots.erase(oneShots.begin() + static_cast<long>(i));
    }
}

void AudioSource::OnEnable() {
    system = AudioSystem::Current();
    if (system != nullptr) system->Add(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Disabling loses the position, so with playOnAwake the clip starts afresh on the next enable.
    Stop();
    if (system != nullptr) system->Remove(this);
}

void AudioSource::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
