#pragma once
// Sound through OpenAL Soft: one AL source per sounding voice; backwards play uses a reversed copy of the clip.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"

namespace Engine {

class AudioClip;

class AlAudioOutput : public AudioBackend {
public:
    // Null (with `error` set) when there is no audio device.
    static std::unique_ptr<AlAudioOutput> Open(std::string& error);
    ~AlAudioOutput() override;
    void Sync(const std::vector<AudioVoice>& voices) override;

private:
    AlAudioOutput() = default;
    struct Buffers {
        Ref<AudioClip> clip;
        uint64_t version = 0;
        unsigned int forward = 0;
        unsigned int backward = 0;
    };
    struct Source {
        unsigned int id = 0;
        bool backwards = false;
        bool started = false;
    };
    unsigned int BufferFor(const AudioClip* clip, uint64_t version, bool backwards);
    void* device = nullptr;
    void* context = nullptr;
    std::map<const AudioClip*, Buffers> buffers;
    std::map<uint64_t, Source> sources;
};

}  // namespace Engine
