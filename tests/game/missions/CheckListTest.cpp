/*
 * Plays scripted cockpit changes against the mission checklist and checks on which frame each of
 * its five items is ticked. A Sequence holds the starting switch states, the changes by frame and
 * the expected ticks. The fixture builds a cockpit and a mission screen from it, and a single test
 * body runs it for 420 frames. Ticks are noticed by the checkmark sound, and the objective text
 * and check toggle are read at the end of that same frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/missions/CheckList.h"
#include "game/missions/MissionInterface.h"
#include "game/ui/InterfaceSFX.h"
#include "tests/support/InterfaceSounds.h"

using Game::Systems::Missions::CheckList;

namespace {

// Binary-exact frames: the 1 s wait after each checkmark is exactly this many of them.
constexpr double Frame = 1.0 / 64.0;
constexpr int Wait = 64;
// Marks an item that is not ticked during the run. Frames count from 1, so -1 can't be a real one.
constexpr int Never = -1;

enum class Cockpit { Doors, Seatbelt, HeadLight, WingLight, BackLight, Tower, Gear };

// Applied just before its frame is stepped, so the checklist can react within that frame. on is
// the raw toggle state, and the finished state is not always true: closing the doors, unmuting the
// tower and raising the gear all set false.
struct Action {
    int frame;
    Cockpit toggle;
    bool on;
};

struct Sequence {
    const char* name;
    // Passed to SetGears. Without gear the fifth item has nothing to wait for and ticks as soon as
    // it is shown.
    bool hasGear;
    // Cockpit states set before the checklist starts, without notifying anyone.
    std::vector<std::pair<Cockpit, bool>> initial;
    std::vector<Action> actions;
    // The frame at which each of the five items is ticked.
    std::array<int, 5> ticked;
};

// Doors and seatbelt first, as most sequences begin.
const int Step2 = 5 + Wait;      // doors at 5, the seatbelt item shows after the wait
// 210 + 64 = 274, where the gear item ticks if the gear is already up or there is none.
const int Step5 = 210 + Wait;    // tower at 210

// A belt fastened early is remembered: done at 3, it ticks at 69 even when loosened at 4. The
// lights need a change during their turn: three that start on wait until one is switched off and
// on again, at 160. They tick with the last of the three, at 140 in the first case. Muting the
// tower doesn't count, so 210 passes and 250 ticks. Items run strictly in order, so after a Never
// the rest must be Never too.
const Sequence Sequences[] = {
    {"in order, one change each",
     true, {},
     {{5, Cockpit::Doors, false}, {70, Cockpit::Seatbelt, true}, {138, Cockpit::HeadLight, true},
      {139, Cockpit::WingLight, true}, {140, Cockpit::BackLight, true}, {210, Cockpit::Tower, false},
      {300, Cockpit::Gear, false}},
     {5, 70, 140, 210, 300}},
    {"seatbelt fastened during the doors item",
     true, {},
     {{3, Cockpit::Seatbelt, true}, {5, Cockpit::Doors, false}, {138, Cockpit::HeadLight, true},
      {138, Cockpit::WingLight, true}, {140, Cockpit::BackLight, true}},
     {5, Step2, 140, Never, Never}},
    {"lights already on and never touched",
     true, {{Cockpit::HeadLight, true}, {Cockpit::WingLight, true}, {Cockpit::BackLight, true}},
     {{5, Cockpit::Doors, false}, {70, Cockpit::Seatbelt, true}},
     {5, 70, Never, Never, Never}},
    {"lights already on, one switched off and on again",
     true, {{Cockpit::HeadLight, true}, {Cockpit::WingLight, true}, {Cockpit::BackLight, true}},
     {{5, Cockpit::Doors, false}, {70, Cockpit::Seatbelt, true}, {150, Cockpit::WingLight, false},
      {160, Cockpit::WingLight, true}},
     {5, 70, 160, Never, Never}},
    {"tower muted, then unmuted",
     true, {{Cockpit::Tower, false}},
     {{5, Cockpit::Doors, false}, {70, Cockpit::Seatbelt, true}, {140, Cockpit::HeadLight, true},
      {140, Cockpit::WingLight, true}, {140, Cockpit::BackLight, true}, {210, Cockpit::Tower, true},
      {250, Cockpit::Tower, false}},
     {5, 70, 140, 250, Never}},
    {"an aircraft without gear",
     false, {},
     {{5, Cockpit::Doors, false}, {70, Cockpit::Seatbelt, true}, {140, Cockpit::HeadLight, true},
      {140, Cockpit::WingLight, true}, {140, Cockpit::BackLight, true}, {210, Cockpit::Tower, false}},
     {5, 70, 140, 210, Step5}},
    {"gear raised ahead of its turn, everything else in order",
     true, {},
     {{2, Cockpit::Gear, false}, {5, Cockpit::Doors, false}, {70, Cockpit::Seatbelt, true},
      {140, Cockpit::HeadLight, true}, {140, Cockpit::WingLight, true}, {140, Cockpit::BackLight, true},
      {210, Cockpit::Tower, false}},
     {5, 70, 140, 210, Step5}},
    {"a belt fastened and loosened again stays done",
     true, {},
     {{3, Cockpit::Seatbelt, true}, {4, Cockpit::Seatbelt, false}, {5, Cockpit::Doors, false}},
     {5, Step2, Never, Never, Never}},
};

struct Tick {
    int frame;
    std::string objective;
    bool checked;
};

struct CheckListTest : ::testing::TestWithParam<Sequence> {
    std::unique_ptr<Engine::Runtime> rt;
    std::map<Cockpit, Engine::Toggle*> toggles;
    Engine::Toggle* check = nullptr;
    Engine::Text* objective = nullptr;
    Game::UI::InterfaceSFX* sfx = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        auto* cockpit = rt->CreateGameObject("Cockpit")->AddComponent<Game::UI::AircraftControlInterface>();
        // Creates one toggle and stores it both in the cockpit field and in the map through which
        // the script reaches it. Its state is set without notification, so building the cockpit
        // doesn't count as a change.
        auto add = [&](Cockpit which, Engine::Ref<Engine::Toggle>& field, bool on) {
            Engine::Toggle* t = rt->CreateGameObject("toggle")->AddComponent<Engine::Toggle>();
            t->SetIsOnWithoutNotify(on);
            field = t;
            toggles[which] = t;
        };
        // As the cockpit starts: doors open, belt loose, lights off, the tower radio muted, gear down.
        add(Cockpit::Doors, cockpit->_doors, true);
        add(Cockpit::Seatbelt, cockpit->_seatbelt, false);
        add(Cockpit::HeadLight, cockpit->_headLight, false);
        add(Cockpit::WingLight, cockpit->_wingLight, false);
        add(Cockpit::BackLight, cockpit->_backLight, false);
        add(Cockpit::Tower, cockpit->_ctrlTower, true);
        add(Cockpit::Gear, cockpit->_gear, true);
        for (auto& [which, on] : GetParam().initial) toggles[which]->SetIsOnWithoutNotify(on);
        auto* screen = rt->CreateGameObject("Mission Screen")->AddComponent<Game::UI::MissionInterface>();
        check = rt->CreateGameObject("Done")->AddComponent<Engine::Toggle>();
        // Starts ticked, so finding it unticked after the first frame proves that the checklist
        // cleared it.
        check->SetIsOnWithoutNotify(true);
        objective = rt->CreateGameObject("Objective")->AddComponent<Engine::Text>();
        screen->checkList = check;
        screen->checkListObjective = objective;
        sfx = TestSupport::MakeInterfaceSounds(*rt);
    }
    void TearDown() override {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
};

TEST_P(CheckListTest, ItemsTickInOrderAtTheExpectedFrames) {
    const Sequence& seq = GetParam();
    CheckList* list = rt->CreateGameObject("Check List")->AddComponent<CheckList>();
    list->SetGears(seq.hasGear);
    int done = 0, doneFrame = Never, frame = 0;
    // frame is captured by reference, so doneFrame receives the frame being stepped when the event
    // is raised. That is why frame is declared outside the loop.
    list->OnDone.Subscribe([&] {
        ++done;
        doneFrame = frame;
    });
    // The ticks as the mission screen shows them, read at the end of each frame.
    std::vector<Tick> ticks;
    int heard = 0;
    TestSupport::PlayCounter checkmarks{sfx->checkmarkToggle.Get()};
    std::vector<std::string> objectives;
    // 420 leaves room for the latest finish: gear at 300 plus the last wait of 64 is 364, and the
    // done text has to be up by the end.
    for (frame = 1; frame <= 420; ++frame) {
        for (const Action& a : seq.actions)
            if (a.frame == frame) toggles[a.toggle]->SetIsOn(a.on);
        rt->Step(Frame);
        if (frame == 1) {
            EXPECT_FALSE(check->isOn()) << "the line starts unticked";
        }
        // Stored only when it changes, so the list holds the succession of texts and not one copy
        // per frame.
        if (objectives.empty() || objectives.back() != objective->text) objectives.push_back(objective->text);
        // Polled once a frame; a changed count means a checkmark sounded during this step.
        if (checkmarks.Poll() != heard) {
            heard = checkmarks.plays;
            ticks.push_back({frame, objective->text, check->isOn()});
        }
    }
    size_t expectedTicks = 0;
    for (size_t step = 0; step < 5; ++step) {
        // Never stands only at the tail of a sequence, so skipping it keeps step in line with the
        // index into ticks.
        if (seq.ticked[step] == Never) continue;
        ++expectedTicks;
        ASSERT_LT(step, ticks.size()) << seq.name << ": item " << step + 1 << " never ticked";
        EXPECT_EQ(ticks[step].frame, seq.ticked[step]) << seq.name << ": item " << step + 1;
        EXPECT_EQ(ticks[step].objective, CheckList::ItemTexts[step]) << seq.name;
        EXPECT_TRUE(ticks[step].checked) << seq.name;
    }
    // Catches surplus ticks, which the loop above doesn't look at.
    EXPECT_EQ(ticks.size(), expectedTicks) << seq.name;

    // The line shows each item in turn, unticked while it waits.
    std::vector<std::string> shown;
    // An item is shown once the one before it has ticked. Ticks at 5 and 70 followed by Never give
    // three texts, the third still waiting at the end.
    for (size_t step = 0; step < 5 && (step == 0 || seq.ticked[step - 1] != Never); ++step)
        shown.push_back(CheckList::ItemTexts[step]);
    if (seq.ticked[4] != Never) {
        shown.push_back(CheckList::DoneText);
        EXPECT_EQ(done, 1) << seq.name;
        EXPECT_EQ(doneFrame, seq.ticked[4]) << seq.name << ": raised with the last tick, before its wait";
        EXPECT_EQ(objective->text, CheckList::DoneText);
    } else {
        EXPECT_EQ(done, 0) << seq.name;
        EXPECT_FALSE(check->isOn()) << seq.name;
    }
    // Compared as a whole, so the first frame must already show the first item, and no other text
    // may appear in between.
    EXPECT_EQ(objectives, shown) << seq.name;
}

// Tests are numbered because the descriptive names hold spaces and commas, which GoogleTest
// doesn't accept in a test name. Those names go into the failure messages instead.
INSTANTIATE_TEST_SUITE_P(Sequences, CheckListTest, ::testing::ValuesIn(Sequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::to_string(info.index); });

}  // namespace
