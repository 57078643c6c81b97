/*
 * Checks that decibel settings on a tree of mixer groups become linear gains and reach the voices
 * playing through them. The fixture builds a fresh mixer from JSON for each test, so one test's
 * settings don't carry into the next. The first tests ask the mixer directly; the last steps the
 * runtime and reads the gain that the audio system worked out.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

// The game's tree: effects and music under the master, the menu music below the music.
const char* kMixer = R"({"type": "Engine.AudioMixer", "fields": {
  "groups": [{"name": "Master"}, {"name": "SFX"}, {"name": "Music"}, {"name": "MainMenu", "parent": "Music"}],
  "exposedParameters": [{"name": "Volume", "group": "SFX"}, {"name": "MusicVolume", "group": "Music"},
                        {"name": "MainMenuVolume", "group": "MainMenu"}]}})";

struct AudioMixerTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    AudioMixer* mixer = nullptr;

    void SetUp() override {
        std::vector<std::string> errors;
        auto asset = rt.loader().BuildAsset(JsonValue::parse(kMixer), "mixer.json", errors);
        ASSERT_TRUE(asset);
        // The asset store takes ownership, so this plain pointer is good only while the runtime
        // lives. The cast relies on the type named in the JSON.
        mixer = static_cast<AudioMixer*>(rt.assets().Add("assets/mixer.json", std::move(asset)));
        mixer->OnLoaded();
    }
};

TEST_F(AudioMixerTest, ExposedParametersInDecibels) {
    // Starts away from 0 so that reading 0 proves the call wrote it.
    float dB = 1;
    EXPECT_TRUE(mixer->GetFloat("Volume", dB));
    EXPECT_FLOAT_EQ(dB, 0);
    EXPECT_TRUE(mixer->SetFloat("Volume", -13));
    EXPECT_TRUE(mixer->GetFloat("Volume", dB));
    EXPECT_FLOAT_EQ(dB, -13);
    EXPECT_FALSE(mixer->SetFloat("SFXVolumeTypo", 0));
    EXPECT_FALSE(mixer->GetFloat("SFXVolumeTypo", dB));
    EXPECT_FLOAT_EQ(dB, -13) << "unknown names leave the output alone";
    EXPECT_TRUE(mixer->ClearFloat("Volume"));
    mixer->GetFloat("Volume", dB);
    EXPECT_FLOAT_EQ(dB, 0);
}

TEST_F(AudioMixerTest, GainMultipliesDownTheTreeAndIsSilentAtMinus80) {
    struct Case {
        float dB;
        float gain;
    };
    // Gain is 10^(dB / 20), so -20 gives 0.1 and -6.0206 gives 0.5, while -80 and below count as
    // silence.
    for (Case c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{-80, 0}, Case{-100, 0}, Case{6.0206f, 2}})
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.dB), c.gain, 1e-4f) << c.dB;

    AudioMixerGroup* menu = mixer->FindGroup("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), mixer->FindGroup("Music"));
    // Music names no parent in the JSON and so hangs from the master.
    EXPECT_EQ(mixer->FindGroup("Music")->parent(), mixer->master());
    mixer->SetFloat("MusicVolume", -20);
    mixer->SetFloat("MainMenuVolume", -6.0206f);
    // Music's 0.1 times the group's own 0.5.
    EXPECT_NEAR(menu->Gain(), 0.05f, 1e-4f);
    // The two are Music itself and MainMenu, which matches through its parent since its own name
    // lacks the word.
    EXPECT_EQ(mixer->FindMatchingGroups("Music").size(), 2u);
}

TEST_F(AudioMixerTest, SourcesFeedTheirAuthoredGroup) {
    auto clip = AudioClip::Tone("t", 440, 1, 8000);
    rt.CreateScene("t");
    auto* music = rt.CreateGameObject("Music")->AddComponent<AudioSource>();
    music->mixer = mixer;
    music->outputGroup = "MainMenu";
    music->volume = 0.5f;
    music->SetClip(clip.get());
    music->Play();
    EXPECT_EQ(music->outputAudioMixerGroup(), mixer->FindGroup("MainMenu"));
    mixer->SetFloat("MainMenuVolume", -80);
    rt.Step();
    ASSERT_EQ(rt.System<AudioSystem>().voices().size(), 1u);
    EXPECT_FLOAT_EQ(rt.System<AudioSystem>().voices().front().gain, 0);
    EXPECT_TRUE(music->isPlaying()) << "a silenced group still plays";
    mixer->SetFloat("MainMenuVolume", 0);
    mixer->SetFloat("MusicVolume", -6.0206f);
    rt.Step();
    // Source volume 0.5, times 1 for MainMenu, times 0.5 for Music.
    EXPECT_NEAR(rt.System<AudioSystem>().voices().front().gain, 0.25f, 1e-4f);
}

}  // namespace
