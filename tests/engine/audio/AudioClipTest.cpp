/*
 * Builds small wave files byte by byte and checks what AudioClip makes of them: how samples are
 * scaled, what is refused and with which reason, and how a clip is found as an asset. Wav writes
 * the header through Put16 and Put32, so a test varies only the fields it cares about. The last
 * test writes a real file under a temporary content root and also covers a sound that is missing
 * there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Low byte first, as RIFF requires on any host: 0x1234 is appended as 34 12.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// Format 1 is integer PCM and 3 is float; samples must already be encoded to match. Two channels
// of 16 bits at 22050 Hz give a 4-byte block and 88200 bytes per second.
std::string Wav(int channels, int rate, int bits, int format, const std::string& samples, bool extraChunk = false) {
    std::string fmt;
    Put16(fmt, static_cast<uint16_t>(format));
    Put16(fmt, static_cast<uint16_t>(channels));
    Put32(fmt, static_cast<uint32_t>(rate));
    Put32(fmt, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, static_cast<uint16_t>(bits));
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    // The size says 3 but 4 bytes follow, so a reader that forgets the pad byte lands one byte off
    // and misses the data chunk.
    if (extraChunk) {
        body += "LIST";
        Put32(body, 3);
        body += "abc";
        body += '\0';  // odd chunks are padded
    }
    body += "data";
    Put32(body, static_cast<uint32_t>(samples.size()));
    body += samples;
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

TEST(AudioClip, DecodesWaveFormats) {
    std::string pcm16;
    // Two interleaved stereo frames, so four values count as 2 samples. Index 1 is the first right
    // value, 16384 / 32768 = 0.5.
    for (int16_t v : {0, 16384, -32768, 32767}) Put16(pcm16, static_cast<uint16_t>(v));
    std::string error;
    auto clip = AudioClip::FromWavBytes(Wav(2, 22050, 16, 1, pcm16, true), "stereo", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 22050);
    EXPECT_FLOAT_EQ(clip->data()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->data()[2], -1.0f);

    // Eight-bit wave samples are unsigned with silence at 128, so 255 becomes 127 / 128, just
    // short of 1; hence the tolerance.
    std::string pcm8 = {static_cast<char>(128), static_cast<char>(255), static_cast<char>(0)};
    clip = AudioClip::FromWavBytes(Wav(1, 8000, 8, 1, pcm8), "bytes", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->data()[0], 0);
    EXPECT_NEAR(clip->data()[1], 1, 0.01f);
    EXPECT_FLOAT_EQ(clip->data()[2], -1);

    std::string f32;
    float half = 0.5f;
    uint32_t bits;
    // Copies the float's bit pattern, which Put32 then writes in file order.
    std::memcpy(&bits, &half, 4);
    Put32(f32, bits);
    clip = AudioClip::FromWavBytes(Wav(1, 48000, 32, 3, f32), "float", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);
}

TEST(AudioClip, RejectsWhatItCannotDecode) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The reasons are fragments looked for inside the message, so its wording may change around
    // them.
    const Case cases[] = {
        {"not RIFF", "hello world, not a sound", "RIFF"},
        {"compressed", Wav(1, 8000, 4, 2, "ab"), "unsupported"},
        {"no channels", Wav(0, 8000, 16, 1, "ab"), "channel"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWavBytes(c.bytes, "x", error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AudioClip, LoadsFromContentAndNamesAMissingFile) {
    TestSupport::TempFolder folder;
    fs::path root = folder.Path();
    fs::create_directories(root / "sounds");
    std::string pcm;
    for (int i = 0; i < 800; ++i) Put16(pcm, 0);
    // The stream is a temporary: the file is flushed and closed when this statement ends, before
    // the runtime reads it.
    std::ofstream(root / "sounds" / "gear.wav", std::ios::binary) << Wav(1, 8000, 16, 1, pcm);

    RuntimeOptions o;
    o.loadProject = false;
    o.contentRoot = root.string();
    Runtime rt(std::move(o));
    auto* clip = rt.assets().Load<AudioClip>("sounds/gear.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    EXPECT_EQ(clip->GetName(), "gear");

    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    Log::SetStderrEnabled(false);
    // A scene naming a sound that is not there loads; the error names the file and the source stays silent.
    Scene* scene = rt.LoadSceneFromJson(JsonValue::parse(R"({"objects": [{"id": "s", "name": "Horn", "components": [
        {"type": "Engine.AudioSource", "fields": {"clip": {"asset": "sounds/horn.wav"}}}]}]})"), "t");
    Log::SetStderrEnabled(true);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "sounds/horn.wav"));
    ASSERT_NE(scene, nullptr);
    auto* source = rt.FindObjectByName("Horn")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    // The missing clip is a placeholder rather than null, so callers can still use the pointer,
    // but playing it does not start the source.
    EXPECT_TRUE(source->clip()->isPlaceholder());
    EXPECT_FALSE(clip->isPlaceholder());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
