/*
 * Checks that mission text is revealed a few characters at a time with a typing sound, and that
 * the panel hides after an idle spell. The fixture builds a panel, a child line and a writer wired
 * to a label and an audio source, then runs one step. Tests call SetText, advance the runtime and
 * read back the label's visible count, the sound and the active flags. Completion is measured
 * against TextLength throughout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/missions/TypeWriter.h"

using Game::Core::TypeWriter;

namespace {

TEST(TypeWriterTextLength, CountsCharactersOutsideMarkup) {
    struct Case {
        const char* text;
        int length;
    };
    // A tag counts for nothing from its opening bracket to its closing one, so the first case is 6
    // for "Close " plus 5 for "Doors". An unclosed bracket swallows the rest, leaving the 5
    // characters of "open ", and a lone closing bracket is skipped too. The last case has five
    // bytes but four characters, as UTF-8 gives the accented letter two.
    const Case cases[] = {
        {"Close <color=#fcc200>Doors</color>", 11},
        {"", 0},
        {"plain words", 11},
        {"<size=30><b>Nested <i>tags</i></b></size>!", 12},
        {"Fly to <color=#fcc200>the</color> <color=#fcc200>tower</color>", 16},
        {"open <color=#fcc200 never closed", 5},
        {"a > b", 4},
        {"caf\xc3\xa9", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeWriter::TextLength(c.text), c.length) << c.text;
}

TEST(TypeWriterTextLength, LabelCountsTheSameCharactersForTheTagsLinesUse) {
    // The reveal stops at TextLength; the label must show exactly that many for the whole line to appear.
    const char* texts[] = {
        "Close <color=#fcc200>Doors</color>",
        "Landing <color=#fcc200>Gears</color> off",
        "<b>Bold</b> and <i>italic</i> and <size=20>big</size>",
        "<color=#fcc200><b>nested</b></color> end",
    };
    for (const char* text : texts) {
        Engine::Text label;
        label.text = text;
        EXPECT_EQ(label.characterCount(), TypeWriter::TextLength(text)) << text;
    }
}

struct TypeWriterTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Engine::AudioClip> clip = Engine::AudioClip::Tone("typing", 900, 0.2f);
    Engine::GameObject* panel = nullptr;
    Engine::GameObject* line = nullptr;
    Engine::Text* label = nullptr;
    Engine::AudioSource* sound = nullptr;
    TypeWriter* writer = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        panel = rt->CreateGameObject("Panel");
        line = rt->CreateGameObject("Line");
        line->transform()->SetParent(panel->transform());
        label = line->AddComponent<Engine::Text>();
        sound = line->AddComponent<Engine::AudioSource>();
        sound->playOnAwake = false;
        sound->loop = true;
        sound->SetClip(clip.get());
        writer = line->AddComponent<TypeWriter>();
        writer->command = label;
        writer->audio = sound;
        rt->Step();
    }
    void TearDown() override {
        // The source was given a bare pointer to the clip. Members are destroyed in reverse order,
        // which would free the clip before the runtime, so the runtime goes first here, while
        // stderr logging is still off.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    // Steps until the label shows every character of its text; the number of increments it took.
    int RevealSteps(int maxFrames = 600) {
        // Counts changes, not frames, because a frame may pass without an increment. A count
        // beyond the length also ends the loop, and after maxFrames it gives up without failing.
        int steps = 0, last = label->maxVisibleCharacters;
        const int length = TypeWriter::TextLength(label->text);
        for (int i = 0; i < maxFrames && label->maxVisibleCharacters < length; ++i) {
            rt->Step();
            if (label->maxVisibleCharacters != last) ++steps;
            last = label->maxVisibleCharacters;
        }
        return steps;
    }
};

TEST_F(TypeWriterTest, SetTextOverThePanelAndLineStates) {
    struct Case {
        bool panelShown, lineShown, accepted;
    };
    // The line's own flag decides what a hidden panel means: with the line still active the call
    // is refused, with the line inactive as well the writer turns both on.
    const Case cases[] = {
        {true, true, true},
        {true, false, true},
        {false, true, false},  // another screen hides the panel: refused, nothing changes
        {false, false, true},
    };
    for (const Case& c : cases) {
        label->text = "before";
        // Starting from -1 tells a refused call, which leaves the count alone, from an accepted
        // one, which sets it to 0.
        label->maxVisibleCharacters = -1;
        line->SetActive(c.lineShown);
        panel->SetActive(c.panelShown);
        rt->Step();
        EXPECT_EQ(writer->SetText("Fasten <color=#fcc200>Seatbelt</color>"), c.accepted)
            << c.panelShown << c.lineShown;
        if (c.accepted) {
            EXPECT_TRUE(panel->activeSelf());
            EXPECT_TRUE(line->activeSelf());
            EXPECT_EQ(label->text, "Fasten <color=#fcc200>Seatbelt</color>");
            EXPECT_EQ(label->maxVisibleCharacters, 0);
            EXPECT_TRUE(sound->isPlaying());
        } else {
            EXPECT_FALSE(panel->activeSelf());
            EXPECT_EQ(label->text, "before");
            EXPECT_EQ(label->maxVisibleCharacters, -1);
        }
    }
}

TEST_F(TypeWriterTest, ThirtyCharactersRevealInFiveToEightStepsWithTheSoundUntilTheEnd) {
    const std::string text = "Take off and fly to the tower.";
    ASSERT_EQ(TypeWriter::TextLength(text), 30);
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
        rt->random().Seed(seed);
        ASSERT_TRUE(writer->SetText(text));
        // Four steps must not be enough for 30 characters and eight must be, so increments average
        // under 7.5 over the first four and at least 3.75 over the whole reveal. Fixed seeds vary
        // the draws but keep each run repeatable.
        int steps = 0, last = 0;
        while (label->maxVisibleCharacters < 30 && steps < 20) {
            EXPECT_TRUE(sound->isPlaying()) << "seed " << seed;
            rt->Step();
            if (label->maxVisibleCharacters != last) ++steps;
            last = label->maxVisibleCharacters;
        }
        EXPECT_GE(steps, 5) << "seed " << seed;
        EXPECT_LE(steps, 8) << "seed " << seed;
        rt->StepFrames(8);  // the last wait of the reveal finds the count complete
        EXPECT_FALSE(sound->isPlaying()) << "seed " << seed;
        EXPECT_EQ(label->VisibleText(), text);
    }
}

TEST_F(TypeWriterTest, EmptyTextStopsTheSoundAtOnceAndHidesTenSecondsLater) {
    ASSERT_TRUE(writer->SetText(""));
    // No step has run yet, so SetText itself must have silenced the source for a text of length 0.
    EXPECT_FALSE(sound->isPlaying());
    const float start = Engine::Time::time();
    // The line has to stay up while the elapsed time is at or below IdleSeconds. The loop leaves
    // once that is passed, and the extra step gives the watch a frame to act.
    while (Engine::Time::time() - start <= TypeWriter::IdleSeconds) {
        ASSERT_TRUE(line->activeInHierarchy()) << Engine::Time::time() - start;
        rt->Step();
    }
    rt->Step();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(line->activeSelf());
}

TEST_F(TypeWriterTest, IdleWatchCountsFromTheEndOfTheReveal) {
    ASSERT_TRUE(writer->SetText("Contact <color=#fcc200>Ctrl Tower</color> now"));
    RevealSteps();
    rt->StepFrames(8);
    const float revealed = writer->lastTime;
    EXPECT_GT(revealed, 0);
    rt->StepSeconds(TypeWriter::IdleSeconds - 0.5);
    EXPECT_TRUE(panel->activeSelf());
    rt->StepSeconds(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(line->activeSelf());
    // Shown again by the next line, which restarts the watch.
    ASSERT_TRUE(writer->SetText("Again"));
    rt->StepSeconds(5);
    EXPECT_TRUE(line->activeInHierarchy());
}

TEST_F(TypeWriterTest, OverlappingRevealsShareTheCountAndTheShorterStopsTheSound) {
    rt->random().Seed(5);
    ASSERT_TRUE(writer->SetText("Ten chars!"));
    rt->Step();
    const std::string longer = "This second line is forty characters ok.";
    ASSERT_EQ(TypeWriter::TextLength(longer), 40);
    ASSERT_TRUE(writer->SetText(longer));
    // The first reveal ends once the shared count reaches its own length and silences the line.
    ASSERT_TRUE(rt->StepUntil([&] { return label->maxVisibleCharacters >= 10; }, 120));
    // The first reveal finds its own 10 reached while the second is still short of 40. The result
    // is not asserted here because the two checks below cover it.
    rt->StepUntil([&] { return !sound->isPlaying(); }, 12);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_LT(label->maxVisibleCharacters, 40);
    // The second one goes on silently to the end of the longer line.
    ASSERT_TRUE(rt->StepUntil([&] { return label->maxVisibleCharacters >= 40; }, 240));
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(label->VisibleText(), longer);
}

TEST_F(TypeWriterTest, TimeScaleZeroFreezesRevealAndIdleWatch) {
    ASSERT_TRUE(writer->SetText("Turn on <color=#fcc200>lights</color> and wait"));
    rt->StepFrames(3);
    const int shown = label->maxVisibleCharacters;
    rt->clock().SetTimeScale(0);
    // These 1800 frames add no game time at scale 0, so neither the wait between increments nor
    // the idle limit can run out.
    rt->StepFrames(60 * 30);
    EXPECT_EQ(label->maxVisibleCharacters, shown);
    EXPECT_TRUE(line->activeInHierarchy());
    rt->clock().SetTimeScale(1);
    RevealSteps();
    EXPECT_GE(label->maxVisibleCharacters, TypeWriter::TextLength(label->text));
    rt->StepSeconds(TypeWriter::IdleSeconds + 1);
    EXPECT_FALSE(line->activeSelf());
}

}  // namespace
