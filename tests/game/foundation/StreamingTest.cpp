/*
 * Tests how distant objects are switched off to save work. Objects are gathered into ground cells
 * by a container, a walker component visits some of the cells each frame and turns them on or off
 * by its own distance, and props in active cells then show a child chosen by camera distance. A
 * separate component that switches its own list of levels on a timer is tested at the end. The
 * fixture supplies one runtime, scene, container and main camera, and most results appear only
 * after a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/foundation/CircleOfObjects.h"
#include "game/foundation/DistanceBasedLOD.h"
#include "game/foundation/LevelOfDetail.h"
#include "game/foundation/StreamableObject.h"
#include "game/foundation/StreamableObjectContainer.h"
#include "game/player/WorldPositionTeleporter.h"

using Engine::GameObject;
using Engine::Vector3;
using Foundation::CircleOfObjects;
using Foundation::DistanceBasedLOD;
using Foundation::LevelOfDetail;
using Foundation::StreamableObjectContainer;

namespace {

struct StreamingTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    // Members are initialised in the order written: the scene needs the runtime, and the container
    // further down needs the scene.
    Engine::Scene* scene = rt.CreateScene("world");
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    StreamableObjectContainer* container = rt.CreateGameObject("Streaming", scene)->AddComponent<StreamableObjectContainer>();
    GameObject* cameraObject = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        cameraObject = MainCamera("Camera", {0, 0, 0});
    }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    GameObject* MainCamera(const char* name, const Vector3& at) {
        GameObject* go = rt.CreateGameObject(name, scene);
        // The camera is found through this tag, also when a second one replaces a destroyed
        // camera.
        go->SetTag("MainCamera");
        go->AddComponent<Engine::Camera>();
        go->transform()->SetPosition(at);
        return go;
    }
    GameObject* Object(const Vector3& at) {
        GameObject* go = rt.CreateGameObject("prop", scene);
        go->transform()->SetPosition(at);
        return go;
    }
    // A streamed prop: child 0 the detailed model, child 1 the simple one.
    GameObject* Prop(const Vector3& at, int children = 2) {
        GameObject* go = Object(at);
        // The order of parenting fixes the child index: 0 is the detailed model and 1 the simple
        // one, as On and the tests expect.
        for (int i = 0; i < children; ++i) rt.CreateGameObject(i == 0 ? "Detailed" : "Simple", scene)->transform()->SetParent(go->transform(), false);
        return go;
    }
    // Reads the child's own switch, which says nothing about whether the prop above it is active.
    static bool On(GameObject* prop, int child) { return prop->transform()->GetChild(child)->gameObject()->activeSelf(); }
    // Creates the component that walks the cells. Its object's position decides which cells are
    // on, separately from the camera.
    DistanceBasedLOD* Walker(const Vector3& at) {
        GameObject* go = Object(at);
        go->SetName("Camera Rig");
        return go->AddComponent<DistanceBasedLOD>();
    }
};

TEST_F(StreamingTest, AddObjectJoinsACellWithinTheRadiusInclusiveOnTheGround) {
    struct Case {
        Vector3 at;
        size_t cell;
    };
    // Heights never count; the radius is inclusive.
    const Case cases[] = {
        {{399.9f, 80, 0}, 0},
        {{0, -30, 400}, 0},
        {{400.1f, 0, 0}, 1},
    };
    // The founder stands at height 12, but the centre of its cell is expected at height 0.
    GameObject* first = Object({0, 12, 0});
    container->AddObject(first);
    ASSERT_EQ(container->circleOfObjects.size(), 1u);
    EXPECT_EQ(container->circleOfObjects[0].center, (Vector3{0, 0, 0}));
    // The order of the rows matters: the last object lies outside the radius and founds cell 1,
    // which must not exist before it.
    for (const Case& c : cases) {
        GameObject* go = Object(c.at);
        container->AddObject(go);
        ASSERT_LT(c.cell, container->circleOfObjects.size()) << c.at.x;
        const auto& objects = container->circleOfObjects[c.cell].objects;
        EXPECT_EQ(objects.back().Get(), go) << c.at.x << " " << c.at.z;
    }
    EXPECT_EQ(container->circleOfObjects[1].center, (Vector3{400.1f, 0, 0}));
    // Each object once.
    container->AddObject(first);
    // The founder and the three objects of the table make 4; adding the founder again changes
    // nothing.
    EXPECT_EQ(container->ObjectCount(), 4u);
}

TEST_F(StreamingTest, TheFirstCellInFoundingOrderTakesTheObject) {
    // The first two found cells 0 and 1. 500 is out of reach of both centres and founds cell 2.
    // 700 then lies 300 from cell 1 and 200 from cell 2, and goes to cell 1 because that is the
    // older one.
    const Vector3 at[] = {{0, 0, 0}, {1000, 0, 0}, {500, 0, 0}, {700, 0, 0}, {350, 0, 0}};
    std::vector<GameObject*> objects;
    for (const Vector3& p : at) {
        objects.push_back(Object(p));
        container->AddObject(objects.back());
    }
    ASSERT_EQ(container->circleOfObjects.size(), 3u);
    EXPECT_FLOAT_EQ(container->circleOfObjects[1].center.x, 1000);
    EXPECT_FLOAT_EQ(container->circleOfObjects[2].center.x, 500);
    // 350 is nearer cell 2's centre (150) than cell 0's (350), but cell 0 was founded first.
    EXPECT_EQ(container->circleOfObjects[0].objects.back().Get(), objects[4]);
    EXPECT_EQ(container->circleOfObjects[1].objects.back().Get(), objects[3]);
}

TEST_F(StreamingTest, AnInactiveCellSwitchesItsNewcomerOffAnActiveOneDoesNot) {
    GameObject* founder = Object({0, 0, 0});
    container->AddObject(founder);
    // A newly founded cell starts inactive, so even its founder is switched off at once, without a
    // frame.
    EXPECT_FALSE(founder->activeSelf());
    EXPECT_EQ(container->circleOfObjects[0].isActive, CircleOfObjects::Inactive);
    // Set directly, so that the newcomer's treatment can be tested without a walker.
    container->circleOfObjects[0].isActive = CircleOfObjects::Active;
    GameObject* joiner = Object({10, 0, 10});
    container->AddObject(joiner);
    EXPECT_TRUE(joiner->activeSelf());
}

TEST_F(StreamingTest, StreamableObjectRegistersItsObjectAndGoesAtTheEndOfTheFrame) {
    GameObject* go = Object({20, 0, 20});
    go->AddComponent<Foundation::StreamableObject>();
    // Registration has already happened when AddComponent returns; only the removal of the helper
    // component waits for the frame.
    EXPECT_TRUE(container->Contains(go));
    EXPECT_FALSE(go->activeSelf());
    rt.Step();
    EXPECT_EQ(go->GetComponent<Foundation::StreamableObject>(), nullptr);
    EXPECT_EQ(container->ObjectCount(), 1u);
}

TEST_F(StreamingTest, TheWalkVisitsFourCellsAFrameStopsAtTheEndAndWraps) {
    // At 2000 units apart, each object is beyond the 400 radius of the others and founds a cell of
    // its own.
    for (int i = 0; i < 10; ++i) container->AddObject(Object({i * 2000.0f, 0, 0}));
    ASSERT_EQ(container->circleOfObjects.size(), 10u);
    // Every cell marked active and the walker far from all of them: a visit switches a cell off.
    auto markAll = [&] {
        for (auto& c : container->circleOfObjects) c.isActive = CircleOfObjects::Active;
    };
    auto visited = [&] {
        std::vector<int> cells;
        for (size_t i = 0; i < container->circleOfObjects.size(); ++i)
            if (container->circleOfObjects[i].isActive == CircleOfObjects::Inactive) cells.push_back(static_cast<int>(i));
        return cells;
    };
    DistanceBasedLOD* walker = Walker({0, 0, 50000});
    // With ten cells and four visits a frame, the third frame finds only 8 and 9 and ends there
    // with j at 10. It does not go on to cell 0 in the same frame; the next one starts over.
    const std::vector<std::vector<int>> expected{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}, {0, 1, 2, 3}};
    const int nextCell[] = {4, 8, 10, 4};
    rt.Step();  // its first frame
    // The first frame may have moved the position, so the walk is set back to a known start.
    walker->j = 0;
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        // Marking again before each step means that visited() reports the cells of that frame
        // alone.
        markAll();
        rt.Step();
        EXPECT_EQ(visited(), expected[frame]) << "frame " << frame;
        EXPECT_EQ(walker->j, nextCell[frame]) << "frame " << frame;
    }
}

TEST_F(StreamingTest, CellsSwitchWithin500OnTheGroundFromTheWalkerNotTheCamera) {
    struct Case {
        Vector3 walker;
        bool active;
    };
    // The limit of 500 is inclusive and heights are ignored. On the diagonal, (353, 353) is about
    // 499.2 away and (354, 354) about 500.6, so a test on each axis alone would get the last row
    // wrong.
    const Case cases[] = {
        {{500, 300, 0}, true},
        {{0, -200, -500}, true},
        {{500.1f, 0, 0}, false},
        {{0, 0, 500.1f}, false},
        {{353, 0, 353}, true},
        {{354, 0, 354}, false},
    };
    GameObject* prop = Prop({0, 0, 0});
    container->AddObject(prop);
    // The camera sits on the cell; only the walker's position decides.
    cameraObject->transform()->SetPosition({0, 0, 0});
    DistanceBasedLOD* walker = Walker({0, 0, 0});
    rt.Step();
    for (const Case& c : cases) {
        walker->transform()->SetPosition(c.walker);
        // One step is enough for each row, since the only cell is visited in every frame.
        rt.Step();
        EXPECT_EQ(container->circleOfObjects[0].isActive == CircleOfObjects::Active, c.active)
            << c.walker.x << " " << c.walker.z;
        EXPECT_EQ(prop->activeSelf(), c.active) << c.walker.x << " " << c.walker.z;
    }
}

TEST_F(StreamingTest, CellsStayWithTheWorldWhenItShifts) {
    using Game::Systems::WorldPositionTeleporter;
    // Registered after the world moved 1000 units west: the cell keeps the object's true place.
    WorldPositionTeleporter::offset() = {-1000, 0, 0};
    GameObject* prop = Prop({-1000, 0, 0});
    container->AddObject(prop);
    // The centre is kept without the shift: position -1000 minus offset -1000 gives 0.
    EXPECT_EQ(container->circleOfObjects[0].center, (Vector3{0, 0, 0}));
    DistanceBasedLOD* walker = Walker({-1000, 0, 450});
    cameraObject->transform()->SetPosition({-1000, 0, 0});
    rt.Step();
    EXPECT_TRUE(prop->activeSelf());
    // Another shift moves everything, the walker included: the same cell stays on.
    WorldPositionTeleporter::offset() = {-2000, 0, 0};
    // The test moves the objects itself, because it only sets the offset and nothing here carries
    // the scene along.
    prop->transform()->SetPosition({-2000, 0, 0});
    walker->transform()->SetPosition({-2000, 0, 450});
    rt.Step();
    EXPECT_TRUE(prop->activeSelf());
    // At 600 from the prop the walker is out of range. The cell going off shows that it is still
    // being measured after two shifts and was not merely left on.
    walker->transform()->SetPosition({-2000, 0, 600});
    rt.Step();
    EXPECT_FALSE(prop->activeSelf());
    // The offset is shared state outside the fixture, so it is put back to zero for the tests that
    // follow.
    WorldPositionTeleporter::offset() = {0, 0, 0};
}

TEST(DistanceBasedLODLevels, TheSmallestCoveringEntryWinsAndBeyondTheLastNothing) {
    struct Case {
        std::vector<int> limits;
        float d;
        int level;
    };
    // Each limit includes its own value: with {300, 700}, a distance of 300 gives level 0 and
    // 300.01 gives level 1. -1 means that no level is shown.
    const Case cases[] = {
        {{300, 700}, 0, 0},
        {{300, 700}, 300, 0},
        {{300, 700}, 300.01f, 1},
        {{300, 700}, 700, 1},
        {{300, 700}, 700.01f, -1},
        {{700, 300}, 250, 0},   // both cover; the smaller index is left on
        {{700, 300}, 500, -1},  // beyond the last entry, whatever the first says
        {{100, 200, 400}, 150, 1},
        {{}, 10, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DistanceBasedLOD::LevelFor(c.limits, c.d), c.level) << c.d;
}

TEST_F(StreamingTest, PropsOfAnActiveCellShowTheirChildByCameraDistance) {
    struct Case {
        float distance;
        bool detailed;
        bool simple;
    };
    // These rows fit limits of 300 and 700, both inclusive: 300 still shows the detailed child,
    // 700 the simple one and 800 neither.
    const Case cases[] = {{250, true, false}, {300, true, false}, {500, false, true}, {700, false, true}, {800, false, false}};
    GameObject* prop = Prop({0, 0, 0});
    // Has no child 1, so the levelling must cope with fewer children than there are limits.
    GameObject* single = Prop({5, 0, 0}, 1);
    container->AddObject(prop);
    container->AddObject(single);
    DistanceBasedLOD* walker = Walker({0, 0, 0});
    rt.Step();  // Start, then the cell is switched on
    rt.Step();
    ASSERT_EQ(container->circleOfObjects[0].isActive, CircleOfObjects::Active);
    for (const Case& c : cases) {
        // Three dimensions: straight up from the prop.
        cameraObject->transform()->SetPosition({0, c.distance, 0});
        rt.Step();
        EXPECT_EQ(On(prop, 0), c.detailed) << c.distance;
        EXPECT_EQ(On(prop, 1), c.simple) << c.distance;
    }
    // A prop with one child switches only that one.
    cameraObject->transform()->SetPosition({5, 100, 0});
    rt.Step();
    EXPECT_TRUE(On(single, 0));
    // Destroyed objects leave the cell when it is levelled.
    rt.Destroy(single);
    // One frame carries out the destruction, and the cell has to be levelled after that before the
    // entry is gone.
    rt.StepFrames(2);
    EXPECT_EQ(container->circleOfObjects[0].objects.size(), 1u);
    (void)walker;
}

TEST_F(StreamingTest, ADestroyedCameraIsFoundAgainAndNoCameraSkipsTheFrame) {
    GameObject* prop = Prop({0, 0, 0});
    container->AddObject(prop);
    Walker({0, 0, 0});
    rt.Step();
    rt.Step();
    rt.Destroy(cameraObject);
    // Carries out the destruction, so the state read next is the one that must last through the
    // frames without a camera.
    rt.Step();
    // No main camera: the frame is skipped, nothing changes.
    bool detailed = On(prop, 0);
    rt.StepFrames(3);
    EXPECT_EQ(On(prop, 0), detailed);
    EXPECT_FALSE(sink->Contains(Engine::LogLevel::Exception, ""));
    // At 600 the simple child is due, where the first camera at the prop called for the detailed
    // one. The change proves that the new camera is in use.
    MainCamera("Second Camera", {0, 600, 0});
    rt.Step();
    EXPECT_FALSE(On(prop, 0));
    EXPECT_TRUE(On(prop, 1));
}

TEST(LevelOfDetailSwitch, TheHundredthsCounterMatchesMultiplesOfThePeriod) {
    struct Case {
        double time;
        float seed;
        float period;
        bool matches;
    };
    // Times are compared as whole hundredths: 0.5 s is 50 and matches a period of 50, while 49 and
    // 51 do not. 0.75 s is 75, three times 25, and matches a period of 0.25; 80 is no multiple of
    // 25.
    const Case cases[] = {
        {0.5, 0, 0.5f, true},       {0.49, 0, 0.5f, false},    {1.0, 0, 0.5f, true},
        {0.505, 0, 0.5f, true},     // the counter stands on 50 for the whole hundredth
        {0.51, 0, 0.5f, false},     {0.25, 0.25f, 0.5f, true}, {0.75, 0, 0.25f, true},
        {0.8, 0, 0.25f, false},     {0, 0, 0.5f, true},        {3.5, 0, 0, false},  // period 0: NaN never matches
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelOfDetail::IsSwitchFrame(c.time, c.seed, c.period), c.matches) << c.time << " " << c.seed << " " << c.period;
}

struct LevelOfDetailTest : StreamingTest {
    LevelOfDetail* lod = nullptr;
    GameObject* levels[3] = {};

    // Levels and distances belong together by index. The two counts are passed separately so that
    // a test can make them differ. All fields are filled before a frame runs.
    void Build(int levelCount, std::vector<int> distances, float period = 0.5f) {
        GameObject* go = Object({0, 0, 0});
        lod = go->AddComponent<LevelOfDetail>();
        for (int i = 0; i < levelCount; ++i) {
            levels[i] = rt.CreateGameObject("Level", scene);
            levels[i]->transform()->SetParent(go->transform(), false);
            lod->LODs.emplace_back(levels[i]);
        }
        lod->distances = std::move(distances);
        lod->period = period;
    }
    // Steps 1/100 s frames until the switch has run at least once (one period covers a match).
    void RunPeriod() { rt.StepFrames(60, 0.01); }
};

TEST_F(LevelOfDetailTest, TheCoveringLevelAloneIsOnAndNoneBeyondTheLast) {
    struct Case {
        float distance;
        std::vector<bool> on;
    };
    // With limits of 100, 200 and 400, a distance of 100 still belongs to level 0, 150 to level 1
    // and 400 to level 2, and 401 is beyond them all.
    const Case cases[] = {{50, {true, false, false}},
                          {100, {true, false, false}},
                          {150, {false, true, false}},
                          {400, {false, false, true}},
                          {401, {false, false, false}}};
    Build(3, {100, 200, 400});
    for (const Case& c : cases) {
        cameraObject->transform()->SetPosition({c.distance, 0, 0});
        // Switching happens only in frames that match the period, so a single step could miss it.
        // The 60 frames cover 0.6 s against a period of 0.5 s.
        RunPeriod();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i]->activeSelf(), c.on[static_cast<size_t>(i)]) << c.distance << " level " << i;
    }
    // The seed has to lie from 0 up to, but not including, the period.
    EXPECT_GE(lod->seed, 0);
    EXPECT_LT(lod->seed, 0.5f);
}

TEST_F(LevelOfDetailTest, UnequalLengthsChangeNothingAndWarnOnce) {
    Build(2, {100, 200, 400});
    // At this distance a working switch would turn every level off, so both still being on shows
    // that nothing was touched.
    cameraObject->transform()->SetPosition({1000, 0, 0});
    RunPeriod();
    // The second period gives a repeated warning the chance to appear.
    RunPeriod();
    EXPECT_TRUE(levels[0]->activeSelf());
    EXPECT_TRUE(levels[1]->activeSelf());
    size_t warnings = 0;
    for (auto& r : sink->Records())
        if (r.level == Engine::LogLevel::Warning && r.text.find("LevelOfDetail") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(LevelOfDetailTest, APeriodNotAboveZeroFallsBackToTheDefaultWithAWarning) {
    for (float period : {0.0f, -1.0f}) {
        // The warning of the first round would otherwise satisfy the check in the second.
        sink->Clear();
        Build(2, {100, 200}, period);
        // 150 lies between the two limits, so level 1 alone must be on. That can only come about
        // if the replaced period really lets the switch run.
        cameraObject->transform()->SetPosition({150, 0, 0});
        RunPeriod();
        EXPECT_FLOAT_EQ(lod->period, LevelOfDetail::DefaultPeriod) << period;
        EXPECT_FALSE(levels[0]->activeSelf()) << period;
        EXPECT_TRUE(levels[1]->activeSelf()) << period;
        EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "LevelOfDetail: period")) << period;
        // Takes this round's levels away with their parent before Build fills the same pointers
        // again.
        rt.Destroy(lod->gameObject());
        rt.Step();
    }
}

}  // namespace
