/*
 * Drives an AudioSource through stepped frames and checks its position, its playing state and the
 * voices the audio system lists. Each frame is 0.1 s of real time, so an expected position is the
 * start plus frames times 0.1 times pitch. The fixture gives each test a new runtime and a speaker
 * holding a 2 s clip that waits for Play. Voices are read only after a frame has been stepped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

constexpr double kFrame = 0.1;  // real seconds per stepped frame

struct AudioSourceTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    std::unique_ptr<AudioClip> clip = AudioClip::Tone("tone", 440, 2.0f, 8000);
    std::unique_ptr<AudioClip> other = AudioClip::Tone("other", 220, 1.0f, 8000);
    AudioSource* source = nullptr;

    void SetUp() override {
        rt.CreateScene("t");
        source = rt.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        // Off so that nothing sounds before a test calls Play; the test of enabling turns it back
        // on.
        source->playOnAwake = false;
        source->SetClip(clip.get());
    }
    void Frames(int n) { rt.StepFrames(n, kFrame); }
};

TEST_F(AudioSourceTest, TimeAdvancesByRealTimeTimesPitchUntilTheEnd) {
    source->Play();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    source->pitch = 2;
    rt.clock().SetTimeScale(0);  // game time stopped; sound goes on
    // Five frames at pitch 2 add 1.0 s to the 0.5 s already played.
    Frames(5);
    EXPECT_NEAR(source->time(), 1.5f, 1e-4f);
    // Three more frames would reach 2.1 s, past the 2 s clip, so it stops and its position returns
    // to 0.
    Frames(3);
    EXPECT_FALSE(source->isPlaying()) << "a non-looping clip ends";
    EXPECT_FLOAT_EQ(source->time(), 0);

    source->loop = true;
    source->pitch = 1;
    source->Play();
    // 2.5 s of playing in a 2 s clip wraps once and leaves 0.5 s.
    Frames(25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f) << "loops wrap";
}

TEST_F(AudioSourceTest, NegativePitchPlaysBackwardsAndStopsAtZero) {
    // The gear closing: pitch -1 from just before the end.
    source->pitch = -1;
    // Set before Play, which keeps a chosen start; 2.0 - 0.1 gives the 1.9 checked below.
    source->SetTime(clip->length() - 0.1f);
    source->Play();
    EXPECT_NEAR(source->time(), 1.9f, 1e-4f);
    Frames(5);
    EXPECT_NEAR(source->time(), 1.4f, 1e-4f);
    ASSERT_FALSE(rt.System<AudioSystem>().voices().empty());
    EXPECT_LT(rt.System<AudioSystem>().voices().front().pitch, 0);
    // Fifteen frames back from 1.4 s would pass zero, where backwards playback ends.
    Frames(15);
    EXPECT_FALSE(source->isPlaying());
    // Without a set time a backwards clip starts from its end.
    source->Play();
    EXPECT_NEAR(source->time(), 2.0f, 1e-4f);
}

TEST_F(AudioSourceTest, SettingAClipStopsPlaybackEvenTheSameOne) {
    source->Play();
    Frames(2);
    source->SetClip(clip.get());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    source->Play();
    // The one-shot lasts 1 s and no frame passes, so only the change of clip can have stopped it.
    source->PlayOneShot(other.get());
    source->SetClip(other.get());
    EXPECT_FALSE(source->isPlaying()) << "one-shots stop too";
    EXPECT_EQ(source->clip(), other.get());
    Frames(1);
    EXPECT_TRUE(rt.System<AudioSystem>().voices().empty());
}

TEST_F(AudioSourceTest, GlobalPauseKeepsIsPlayingAndFreezesTime) {
    AudioSource* ui = rt.CreateGameObject("Click")->AddComponent<AudioSource>();
    ui->playOnAwake = false;
    ui->ignoreListenerPause = true;
    ui->SetClip(other.get());
    source->Play();
    ui->Play();
    Frames(2);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    // The speaker counts the 2 frames before the pause; the click counts those and the 3 during
    // it.
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    EXPECT_NEAR(ui->time(), 0.5f, 1e-4f) << "ignores the pause";
    // A play during the pause starts paused.
    AudioSource* late = rt.CreateGameObject("Late")->AddComponent<AudioSource>();
    late->playOnAwake = false;
    late->SetClip(clip.get());
    late->Play();
    Frames(2);
    EXPECT_TRUE(late->isPlaying());
    EXPECT_FLOAT_EQ(late->time(), 0);
    // Voices are told apart by clip. Only the click plays the other one, and at 0.7 s of its 1 s
    // it is still sounding, so it alone must be unpaused.
    for (const AudioVoice& v : rt.System<AudioSystem>().voices())
        EXPECT_EQ(v.paused, v.clip != other.get());
    AudioListener::SetPause(false);
    Frames(1);
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
    EXPECT_NEAR(late->time(), 0.1f, 1e-4f);

    // A local pause is not playing; unpause resumes where it was.
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // These frames add nothing while the source is paused, so the position stays at 0.3.
    Frames(2);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndMuteKeepsTime) {
    source->PlayOneShot(other.get(), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    Frames(5);
    ASSERT_EQ(rt.System<AudioSystem>().voices().size(), 1u);
    EXPECT_FLOAT_EQ(rt.System<AudioSystem>().voices().front().gain, 0.5f);
    // Eleven frames in all make 1.1 s, past the end of the 1 s one-shot.
    Frames(6);
    EXPECT_FALSE(source->isPlaying());

    source->mute = true;
    source->Play();
    Frames(4);
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    ASSERT_EQ(rt.System<AudioSystem>().voices().size(), 1u);
    // Muting keeps the voice and its clock running and only takes the gain to zero.
    EXPECT_FLOAT_EQ(rt.System<AudioSystem>().voices().front().gain, 0);
}

TEST_F(AudioSourceTest, DisabledSourcesDoNotPlayAndDisablingStops) {
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // Must be set before enabling, since that is the moment it takes effect.
    source->playOnAwake = true;
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying()) << "play on enable";
}

TEST_F(AudioSourceTest, DistanceAttenuatesByTheSpatialBlend) {
    GameObject* ear = rt.CreateGameObject("Ear");
    ear->AddComponent<AudioListener>();
    source->transform()->SetPosition({0, 0, 10});
    source->minDistance = 1;
    source->Play();
    struct Case {
        float blend;
        float gain;
    };
    // The source is 10 from the listener with a minimum distance of 1, so full blend gives 1 / 10.
    // Half blend mixes 0.5 x 1 + 0.5 x 0.1 = 0.55.
    for (Case c : {Case{0, 1}, Case{1, 0.1f}, Case{0.5f, 0.55f}}) {
        source->spatialBlend = c.blend;
        // The new blend reaches the voice's gain only when a frame is stepped.
        Frames(1);
        ASSERT_EQ(rt.System<AudioSystem>().voices().size(), 1u);
        EXPECT_NEAR(rt.System<AudioSystem>().voices().front().gain, c.gain, 1e-4f) << "blend " << c.blend;
    }
}

}  // namespace
