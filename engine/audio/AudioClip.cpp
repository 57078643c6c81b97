/*
 * Turns sound files, raw samples or a generated tone into clips of interleaved floats. A file goes
 * through LoadAsset to LoadFile, which reads it whole and hands the bytes to the WAV or Ogg
 * decoder. Both decoders finish in SetData, the one place that checks the shape, swaps the samples
 * in and raises the version. A failure travels back as a null clip with a reason in `error`;
 * LoadFile puts the path in front, and LoadAsset logs it and returns a silent clip instead.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/VorbisDecoder.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"

namespace Engine {

AERO_TYPE(Engine::AudioClip, "Engine.AudioClip", Engine::Asset) {}

namespace {

// Built byte by byte, so the result does not depend on the byte order or alignment rules of the
// machine. The bytes 44 AC 00 00 (hex) give 0xAC44 = 44100. The top byte is made unsigned before
// the shift to keep it out of an int's sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// A missing or broken sound must not take its scene down: the error names the file and a silent clip stands in.
std::unique_ptr<Asset> AudioClip::LoadAsset(const std::string& fullPath, const std::string& path) {
    std::string error;
    auto clip = AudioClip::LoadFile(fullPath, error);
    if (!clip) {
        Log::Error("sound file '" + path + "' could not be loaded: " + error);
        // A default clip has no samples, and AudioSource refuses to start a clip whose samples()
        // is 0.
        clip = std::make_unique<AudioClip>();
        clip->SetName(std::filesystem::path(path).stem().string());
        clip->placeholder = true;
    }
    return clip;
}

namespace {

// These initialisers run during static initialisation, which registers the loaders as a side
// effect; the bools exist only to make that happen.
[[maybe_unused]] const bool wavLoader = AssetDatabase::RegisterDefaultLoader(".wav", AudioClip::LoadAsset);
[[maybe_unused]] const bool oggLoader = AssetDatabase::RegisterDefaultLoader(".ogg", AudioClip::LoadAsset);

}  // namespace

// A rejected call returns before anything is written, so the old samples, shape and version
// survive.
bool AudioClip::SetData(std::vector<float> interleaved, int channels, int frequency) {
    if (channels < 1 || channels > 8 || frequency <= 0) return false;
    // Cuts an incomplete last frame: 7 values in 2 channels become 6, so samples() times
    // channels() equals the stored size.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    pcm = std::move(interleaved);
    channelCount = channels;
    sampleRate = frequency;
    ++dataVersion;
    return true;
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int samples, int channels, int frequency) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    // The clamps only keep the buffer size from going negative. A negative sample count yields an
    // empty clip, while a channel count of 0 still reaches SetData unclamped and is refused there.
    if (!clip->SetData(std::vector<float>(static_cast<size_t>(std::max(samples, 0)) * static_cast<size_t>(std::max(channels, 1))),
                       channels, frequency))
        return nullptr;
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Tone(const std::string& name, float hz, float seconds, int frequency, float amplitude) {
    // The fraction is cut off: half a second at 44100 Hz is 22050 samples, in one channel.
    auto count = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(frequency));
    std::vector<float> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = amplitude * std::sin(2.0f * Mathf::PI * hz * static_cast<float>(i) / static_cast<float>(frequency));
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->SetData(std::move(data), 1, frequency);
    return clip;
}

// First walks all chunks and remembers the format and where the samples lie, then validates, then
// converts. The two chunks may therefore come in either order, unknown ones are stepped over, and
// a repeated chunk replaces the earlier one.
std::unique_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& bytes, const std::string& name, std::string& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= n;) {
        uint32_t size = Le32(b + at + 4);
        const unsigned char* body = b + at + 8;
        // The declared size may exceed what the file holds, so reads from the body are limited by
        // this count as well.
        size_t available = n - (at + 8);
        if (std::memcmp(b + at, "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            format = Le16(body);
            channels = Le16(body + 2);
            rate = static_cast<int>(Le32(body + 4));
            bits = Le16(body + 14);
            if (format == 0xFFFE && size >= 26 && available >= 26) format = Le16(body + 24);  // extensible: sub-format
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, available);  // a truncated file keeps what is there
        }
        // Chunks are padded to an even length: one of 5 bytes moves the position on by 8 + 5 + 1 =
        // 14.
        at += 8 + size + (size & 1);
    }
    if (format == 0) {
        error = "no format chunk";
        return nullptr;
    }
    if (data == nullptr) {
        error = "no data chunk";
        return nullptr;
    }
    // Format 1 is integer PCM and 3 is IEEE float. Past the next check `bits` is 8, 16, 24 or 32,
    // which keeps `step` between 1 and 4 and the division below away from zero.
    bool isFloat = format == 3;
    if ((format != 1 && !isFloat) || (isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return nullptr;
    }
    if (channels < 1 || channels > 8 || rate <= 0) {
        error = "bad channel count or sample rate";
        return nullptr;
    }
    size_t step = static_cast<size_t>(bits / 8);
    // Leftover bytes that do not fill a sample are ignored: 1001 bytes of 16-bit data give 500
    // samples.
    size_t count = dataSize / step;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * step;
        float v = 0;
        if (isFloat) {
            uint32_t raw = Le32(p);
            std::memcpy(&v, &raw, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes
            // about 0.992.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(Le16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the int so that the shift back by 8 carries the
            // sign: FF FF FF becomes -256, then -1, then -1/8388608.
            int32_t s = (p[0] << 8) | (p[1] << 16) | (static_cast<int32_t>(p[2]) << 24);
            v = static_cast<float>(s >> 8) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(Le32(p))) / 2147483648.0f;
        }
        samples[i] = v;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->SetData(std::move(samples), channels, rate);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromOggBytes(const std::string& bytes, const std::string& name, std::string& error) {
    std::vector<short> samples;
    int channels = 0, rate = 0;
    if (!VorbisDecoder::Decode(bytes, samples, channels, rate)) {
        error = "not an Ogg Vorbis stream";
        return nullptr;
    }
    std::vector<float> data(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1 and keeps 32767 just below 1.
    for (size_t i = 0; i < samples.size(); ++i) data[i] = samples[i] / 32768.0f;
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    // Here SetData is the check on the decoder's channel count and rate; the WAV path has already
    // tested its own by this point.
    if (!clip->SetData(std::move(data), channels, rate)) {
        error = "bad channel count or sample rate";
        return nullptr;
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot open " + fullPath;
        return nullptr;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string name = std::filesystem::path(fullPath).stem().string();
    std::string ext = std::filesystem::path(fullPath).extension().string();
    // Only an extension of exactly ".ogg" selects Vorbis. Any other file is tried as WAV and fails
    // at the RIFF test if it is something else.
    std::unique_ptr<AudioClip> clip = ext == ".ogg" ? FromOggBytes(buffer.str(), name, error) : FromWavBytes(buffer.str(), name, error);
    if (!clip) error = fullPath + ": " + error;
    return clip;
}

}  // namespace Engine
