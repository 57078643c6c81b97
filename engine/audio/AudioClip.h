#pragma once
// Decoded sound: interleaved float samples with their channel count and sample rate.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace Engine {

class AudioClip : public Asset {
public:
    int frequency() const { return sampleRate; }
    int channels() const { return channelCount; }
    // Sample frames (one sample per channel each).
    int samples() const { return channelCount > 0 ? static_cast<int>(pcm.size() / static_cast<size_t>(channelCount)) : 0; }
    // Seconds.
    float length() const { return sampleRate > 0 ? static_cast<float>(samples()) / static_cast<float>(sampleRate) : 0.0f; }
    const std::vector<float>& data() const { return pcm; }
    // Replaces the samples (interleaved, in [-1, 1]); false for a bad channel count or rate.
    bool SetData(std::vector<float> interleaved, int channels, int frequency);
    // Bumped on every SetData so an output re-uploads.
    uint64_t version() const { return dataVersion; }
    // A stand-in for a sound file that could not be read: silent, and never plays.
    bool isPlaceholder() const { return placeholder; }

    // An empty clip of the given shape.
    static std::unique_ptr<AudioClip> Create(const std::string& name, int samples, int channels, int frequency);
    // A sine tone (tests, placeholders).
    static std::unique_ptr<AudioClip> Tone(const std::string& name, float hz, float seconds, int frequency = 44100,
                                           float amplitude = 0.5f);
    // RIFF WAVE: 8, 16, 24 or 32-bit integer PCM or 32-bit float; `error` says why on failure.
    static std::unique_ptr<AudioClip> FromWavBytes(const std::string& bytes, const std::string& name, std::string& error);
    // Ogg Vorbis.
    static std::unique_ptr<AudioClip> FromOggBytes(const std::string& bytes, const std::string& name, std::string& error);
    // By extension (.wav or .ogg); errors name the file.
    static std::unique_ptr<AudioClip> LoadFile(const std::string& fullPath, std::string& error);
    // The asset loader for sound files (a placeholder with an error logged when the file is bad).
    static std::unique_ptr<Asset> LoadAsset(const std::string& fullPath, const std::string& path);

private:
    std::vector<float> pcm;
    int channelCount = 1;
    int sampleRate = 44100;
    uint64_t dataVersion = 0;
    bool placeholder = false;
};

}  // namespace Engine
