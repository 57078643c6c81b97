/*
 * Each frame, EndFrame measures the real time since the last one and passes it to Advance, which
 * moves the sources on, flattens their voices into a list of gains and listener-relative
 * positions, and gives that list to the attached output. Sources and listeners are held as plain
 * pointers, so each must be taken out with Remove before it dies. A source steps before its voices
 * are read, so the list shows times as they stand after the step.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {

AudioSystem::AudioSystem(Runtime& runtime) : owner(runtime), lastRealtime(runtime.clock().realtimeSinceStartup()) {}

AudioSystem* AudioSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->System<AudioSystem>() : nullptr;
}

AudioListener* AudioSystem::listener() const {
    for (AudioListener* l : listenerList)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

AudioMixer* AudioSystem::projectMixer() {
    // The flag is set before the load, so a missing name or a load that yields null is not tried
    // again on every call.
    if (!mixerLooked) {
        mixerLooked = true;
        if (!owner.project().mixer.empty()) mixer = owner.assets().Load<AudioMixer>(owner.project().mixer);
    }
    return mixer;
}

void AudioSystem::Add(AudioSource* s) {
    // A source listed twice would be advanced twice per frame and would send each voice id twice.
    if (std::find(sourceList.begin(), sourceList.end(), s) == sourceList.end()) sourceList.push_back(s);
}
void AudioSystem::Remove(AudioSource* s) { sourceList.erase(std::remove(sourceList.begin(), sourceList.end(), s), sourceList.end()); }
void AudioSystem::Add(AudioListener* l) {
    if (std::find(listenerList.begin(), listenerList.end(), l) == listenerList.end()) listenerList.push_back(l);
}
void AudioSystem::Remove(AudioListener* l) {
    listenerList.erase(std::remove(listenerList.begin(), listenerList.end(), l), listenerList.end());
}

// Returns the distance gain and writes the position to pan from. With logarithmic rolloff,
// minDistance 1 and a source 4 away, the raw gain is 1/4; a blend of 0.5 lifts it to 1 + (0.25 -
// 1) * 0.5 = 0.625 and halves the position, pulling the sound towards the listener.
float AudioSystem::Attenuation(const AudioSource& s, Vector3& listenerPosition) const {
    listenerPosition = Vector3::Zero();
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    AudioListener* l = listener();
    if (blend <= 0 || l == nullptr) return 1;
    Vector3 local = l->transform()->InverseTransformPoint(s.transform()->position());
    float d = local.Magnitude();
    // The floors keep lo above zero for the division and hi no lower than lo, which std::clamp
    // requires.
    float lo = std::max(s.minDistance, 1e-3f), hi = std::max(s.maxDistance, lo);
    float atten;
    if (s.rolloffMode == AudioRolloffMode::Linear) atten = d <= lo ? 1 : std::clamp(1 - (d - lo) / std::max(hi - lo, 1e-3f), 0.0f, 1.0f);
    else atten = lo / std::clamp(d, lo, hi);
    listenerPosition = local * blend;
    return 1 + (atten - 1) * blend;
}

void AudioSystem::Advance(double dt) {
    std::vector<AudioVoice> voices;
    for (AudioSource* s : sourceList) {
        s->Advance(dt, paused);
        bool frozen = paused && !s->ignoreListenerPause;
        Vector3 where;
        float base = volume * s->volume * (s->mute ? 0.0f : 1.0f) * Attenuation(*s, where);
        if (AudioMixerGroup* g = s->outputAudioMixerGroup()) base *= g->Gain();
        auto emit = [&](AudioSource::Voice& v, bool isMain) {
            AudioClip* c = v.clip.Get();
            if (c == nullptr) return;
            bool backwards = s->pitch < 0;
            // A change of pitch sign means the output must place the voice again, so it is treated
            // as a restart.
            if (backwards != v.backwards) {
                v.backwards = backwards;
                v.restart = true;
            }
            AudioVoice out;
            out.id = v.id;
            out.clip = c;
            out.clipVersion = c->version();
            out.time = v.time;
            out.pitch = s->pitch;
            out.gain = base * v.volumeScale;
            // Looping and the source's own pause apply to the main voice alone; one-shots are held
            // just by the global pause.
            out.loop = isMain && s->loop;
            out.paused = frozen || (isMain && s->locallyPaused());
            out.restart = v.restart;
            out.listenerPosition = where;
            // The request is cleared once copied, so one restart reaches the output in a single
            // list and does not reseek the voice every frame.
            v.restart = false;
            voices.push_back(out);
        };
        if (auto& m = s->mainVoice()) emit(*m, true);
        for (auto& v : s->oneShotVoices()) emit(v, false);
    }
    lastVoices = std::move(voices);
    if (output != nullptr) output->Sync(lastVoices);
}

void AudioSystem::EndFrame() {
    double now = owner.clock().realtimeSinceStartup();
    // A clock that steps back counts as no time passed, so voices do not move against their
    // direction.
    double dt = std::max(0.0, now - lastRealtime);
    lastRealtime = now;
    Advance(dt);
}

void AudioSystem::Shutdown() {
    // An empty list makes the output drop its voices before the pointer is forgotten; the output
    // itself is not deleted here.
    if (output != nullptr) output->Sync({});
    output = nullptr;
}

}  // namespace Engine
