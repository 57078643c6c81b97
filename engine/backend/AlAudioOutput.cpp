// Built only with OpenAL.
#if AERODROME_HAVE_OPENAL
#include "engine/backend/AlAudioOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {

// The sound libraries print their own complaints while probing; the game reports the outcome in one line.
class QuietStderr {
public:
    // Points stderr at /dev/null for the object's lifetime. Flushing first sends text already
    // buffered to the real stderr; a duplicate of the descriptor is kept to restore it.
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int sink = open("/dev/null", O_WRONLY);
        // Redirects only when both descriptors were obtained; otherwise stderr stays as it was.
        if (saved >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
        if (sink >= 0) close(sink);
    }
    ~QuietStderr() {
        // Flushes before restoring, so that text buffered while quiet goes to /dev/null too.
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }

private:
    int saved = -1;
};

}  // namespace

std::unique_ptr<AlAudioOutput> AlAudioOutput::Open(std::string& error) {
    ALCdevice* device = nullptr;
    {
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr) {
        error = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device refused a context";
        return nullptr;
    }
    // Distance and mixer gains are worked out by the audio system; AL only mixes and pans.
    alDistanceModel(AL_NONE);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<AlAudioOutput> out(new AlAudioOutput());
    out->device = device;
    out->context = context;
    return out;
}

// Teardown order matters: AL will not delete a buffer that a source still uses, so sources go
// first. Both need the context current, which is then released, destroyed, and followed by its
// device.
AlAudioOutput::~AlAudioOutput() {
    for (auto& [id, s] : sources) {
        alSourceStop(s.id);
        alDeleteSources(1, &s.id);
    }
    for (auto& [clip, b] : buffers) {
        if (b.forward != 0) alDeleteBuffers(1, &b.forward);
        if (b.backward != 0) alDeleteBuffers(1, &b.backward);
    }
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(static_cast<ALCcontext*>(context));
    if (device != nullptr) alcCloseDevice(static_cast<ALCdevice*>(device));
}

// Returns the AL buffer for one direction, building it on first use. A new clip version, or an
// entry whose Ref no longer holds a clip, discards both directions, since the map is keyed by
// address and an address can be reused.
unsigned int AlAudioOutput::BufferFor(const AudioClip* clip, uint64_t version, bool backwards) {
    Buffers& b = buffers[clip];
    if (b.version != version || !b.clip) {
        if (b.forward != 0) alDeleteBuffers(1, &b.forward);
        if (b.backward != 0) alDeleteBuffers(1, &b.backward);
        b = Buffers{};
        b.clip.Reset(const_cast<AudioClip*>(clip));
        b.version = version;
    }
    unsigned int& id = backwards ? b.backward : b.forward;
    if (id != 0) return id;
    // AL's basic formats stop at stereo, so further channels are dropped, while reading still
    // steps by the clip's full count. In a six-channel clip, frame 2 channel 1 is read from index
    // 13 and written to index 5.
    int channels = std::min(clip->channels(), 2);
    int frames = clip->samples();
    const std::vector<float>& data = clip->data();
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int f = 0; f < frames; ++f) {
        // Whole frames are reversed, not single samples, so left and right keep their places: four
        // frames are read as 3, 2, 1, 0.
        int from = backwards ? frames - 1 - f : f;
        for (int c = 0; c < channels; ++c) {
            // Clamping keeps the scaled value within -32767 to 32767, as converting a float
            // outside the int16_t range is undefined.
            float v = std::clamp(data[static_cast<size_t>(from) * static_cast<size_t>(clip->channels()) + static_cast<size_t>(c)], -1.0f, 1.0f);
            pcm[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(v * 32767.0f);
        }
    }
    alGenBuffers(1, &id);
    alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    return id;
}

// Makes the AL sources match the list, which must be complete each time: a voice id absent from it
// loses its source.
void AlAudioOutput::Sync(const std::vector<AudioVoice>& voices) {
    std::set<uint64_t> seen;
    for (const AudioVoice& v : voices) {
        if (v.clip == nullptr || v.clip->samples() == 0) continue;
        seen.insert(v.id);
        Source& s = sources[v.id];
        if (s.id == 0) alGenSources(1, &s.id);
        bool backwards = v.pitch < 0;
        bool start = false;
        // A source is positioned only when new, restarted or turned round. Otherwise AL runs on by
        // itself and v.time is ignored, which avoids a seek every frame.
        if (!s.started || v.restart || backwards != s.backwards) {
            // AL rejects a buffer change on a playing or paused source, so it is stopped first.
            alSourceStop(s.id);
            alSourcei(s.id, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip, v.clipVersion, backwards)));
            double length = v.clip->length();
            // Time counts from the clip's start in both directions, so it is mirrored for the
            // reversed copy: 3 s into a 10 s clip is offset 7 s. The upper limit stays 1 ms inside
            // the end.
            double offset = std::clamp(backwards ? length - v.time : v.time, 0.0, std::max(0.0, length - 1e-3));
            alSourcef(s.id, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
            s.started = true;
            s.backwards = backwards;
            start = true;
        }
        float pitch = std::fabs(v.pitch);
        alSourcei(s.id, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        alSourcef(s.id, AL_GAIN, std::max(0.0f, v.gain));
        // AL takes only positive pitch; a pitch near zero leaves the old value and is handled by
        // the hold below.
        if (pitch > 1e-3f) alSourcef(s.id, AL_PITCH, pitch);
        alSourcei(s.id, AL_SOURCE_RELATIVE, AL_TRUE);
        // The engine's frame is left-handed; AL's is right-handed.
        alSource3f(s.id, AL_POSITION, v.listenerPosition.x, v.listenerPosition.y, -v.listenerPosition.z);
        ALint state = 0;
        alGetSourcei(s.id, AL_SOURCE_STATE, &state);
        bool hold = v.paused || pitch <= 1e-3f;
        if (hold) {
            if (state == AL_PLAYING) alSourcePause(s.id);
            if (start) alSourcePause(s.id);
        } else if (state != AL_PLAYING && (start || state == AL_PAUSED || state == AL_INITIAL)) {
            alSourcePlay(s.id);
        }
    }
    // Sources go before the buffer sweep, because a buffer still attached to one cannot be
    // deleted.
    for (auto it = sources.begin(); it != sources.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        alSourceStop(it->second.id);
        alDeleteSources(1, &it->second.id);
        it = sources.erase(it);
    }
    // Frees the buffers of clips that are gone; a clip that is merely silent keeps its buffers for
    // the next play.
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip) {
            ++it;
            continue;
        }
        if (it->second.forward != 0) alDeleteBuffers(1, &it->second.forward);
        if (it->second.backward != 0) alDeleteBuffers(1, &it->second.backward);
        it = buffers.erase(it);
    }
}

}  // namespace Engine

#endif  // AERODROME_HAVE_OPENAL
