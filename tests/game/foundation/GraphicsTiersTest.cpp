/*
 * Checks how the saved graphics tier reaches the camera, the terrain and the menu, and when the
 * frame-rate monitor offers a lower quality. The base fixture builds one scene with the globals,
 * the graphics manager and the menu widgets. Tests then either store a tier directly in the save
 * data or change it through the graphics manager, which notifies its subscribers. The monitor
 * tests build on the same fixture and feed frames of a fixed length, so elapsed time is exact
 * rather than measured. Components are configured before they are activated or stepped, because
 * that is when they read their fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/Fps.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/LimitRenderDistance.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TerrainQualitySetter.h"
#include "game/ui/MenuInterface.h"

using Engine::GameObject;
using Engine::LogLevel;
using Foundation::GraphicsManager;
using Foundation::SaveData;

namespace {

// Both indices must lie within the 32 cull distances of a camera; SetUp gives them their names,
// and the limits refer to them by name only.
constexpr int TreesLayer = 20;
constexpr int PropsLayer = 21;

// The globals, the graphics manager and the menu's graphics widgets, quality notice and game canvas.
struct GraphicsTiersTest : ::testing::Test {
    // Declared first because the initializer of scene already calls it. The lambda runs at once,
    // so that an option can be changed inside a member initializer.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("core");
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    // Built from sink, so it has to stay below it in declaration order.
    Engine::Log::SinkHandle handle{sink};
    Game::Core::GlobalVariables* globals = nullptr;
    GraphicsManager* graphics = nullptr;
    Game::UI::MenuInterface* menu = nullptr;
    Engine::Slider* slider = nullptr;
    Engine::Text* label = nullptr;
    GameObject* gameCanvas = nullptr;
    Engine::Button* noticeButton = nullptr;
    // Counts the slider's change notifications. The listener in SetUp only increments this and
    // does not call the real SetGraphics.
    int setGraphicsCalls = 0;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        // The names go in before any LimitRenderDistance is created, so "Trees" resolves to slot
        // 20 and "Props" to slot 21.
        rt.project().layers[TreesLayer] = "Trees";
        rt.project().layers[PropsLayer] = "Props";
        globals = rt.CreateGameObject("Globals", scene)->AddComponent<Game::Core::GlobalVariables>();
        gameCanvas = rt.CreateGameObject("Game Canvas", scene);
        globals->canvases.emplace_back(gameCanvas);
        graphics = rt.CreateGameObject("Graphics", scene)->AddComponent<GraphicsManager>();
        slider = rt.CreateGameObject("Graphics Slider", scene)->AddComponent<Engine::Slider>();
        slider->minValue = 1;
        slider->maxValue = 3;
        slider->wholeNumbers = true;
        slider->onValueChanged.AddListener(graphics, [this](float) { ++setGraphicsCalls; });
        label = rt.CreateGameObject("Graphics Label", scene)->AddComponent<Engine::Text>();
        GameObject* menuObject = rt.CreateGameObject("Menu", scene);
        // The menu stays inactive while its fields are filled in, and is activated only once
        // slider, label and notice are all in place.
        menuObject->SetActive(false);
        menu = menuObject->AddComponent<Game::UI::MenuInterface>();
        menu->gfx = slider;
        menu->gfxText = label;
        menu->qualityNotice = rt.CreateGameObject("Quality Notice", scene);
        noticeButton = rt.CreateGameObject("Close Button", scene)->AddComponent<Engine::Button>();
        // No menu field names the button; it is reachable only as a child of the notice.
        noticeButton->transform()->SetParent(menu->qualityNotice->transform(), false);
        menu->qualityNotice->SetActive(false);
        menuObject->SetActive(true);
        rt.Step();
        // Whatever this machine is classed as, each test says its own device and tier.
        globals->veryLow = false;
        SetTier(2);
        // Drops whatever startup logged, since several tests compare exact message counts.
        sink->Clear();
    }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }
    // Writes the saved tier without going through GraphicsManager::SetGraphics, so it sets the
    // state that components find when they start.
    void SetTier(int tier) { SaveData::instance()->SetGraphicsTier(tier); }
};

Foundation::LayerRenderLimitData Limit(const std::string& layer, float t1, float t2, float t3) {
    Foundation::LayerRenderLimitData d;
    d.LayerName = layer;
    d.tier1RenderDistance = t1;
    d.tier2RenderDistance = t2;
    d.tier3RenderDistance = t3;
    return d;
}

TEST_F(GraphicsTiersTest, LimitRenderDistanceGivesTheCameraTheTiersDistancesSpherically) {
    GameObject* go = rt.CreateGameObject("Camera", scene);
    // The limits must be filled in before activation: the expectations right after SetActive(true)
    // run without a step in between.
    go->SetActive(false);
    auto* camera = go->AddComponent<Engine::Camera>();
    auto* limit = go->AddComponent<Foundation::LimitRenderDistance>();
    limit->renderLimitData = {Limit("Trees", 300, 600, 900), Limit("Props", 100, 200, 300), Limit("Clouds", 1, 2, 3)};
    go->SetActive(true);
    EXPECT_TRUE(camera->layerCullSpherical);
    // An unknown layer is skipped with a warning; the rest still apply.
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "\"Clouds\""));
    struct Case {
        float tier;
        float trees;
        float props;
    };
    // Tier 2 comes first because SetUp has already stored it, so its distances must come from
    // activation alone. The other rows go through SetGraphics: tier 3 picks the third value of
    // each limit, 900 and 300. Tiers 7 and 0 have no distance and must write 0 rather than keep
    // those of the row before.
    const Case cases[] = {{2, 600, 200}, {3, 900, 300}, {1, 300, 100}, {7, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        if (c.tier != 2) graphics->SetGraphics(c.tier);
        EXPECT_FLOAT_EQ(camera->layerCullDistances[TreesLayer], c.trees) << c.tier;
        EXPECT_FLOAT_EQ(camera->layerCullDistances[PropsLayer], c.props) << c.tier;
        // The remaining 30 slots stay 0, which also shows that the distances 1, 2 and 3 of the
        // unknown layer landed nowhere.
        for (int layer = 0; layer < 32; ++layer) {
            if (layer == TreesLayer || layer == PropsLayer) continue;
            EXPECT_EQ(camera->layerCullDistances[static_cast<size_t>(layer)], 0) << layer;
        }
    }
    // Gone with its object: later tier changes do not reach it.
    rt.Destroy(go);
    // The destruction needs a frame to complete before the listener count is read.
    rt.Step();
    graphics->SetGraphics(2);
    EXPECT_EQ(graphics->OnGraphicTierChanged.ListenerCount(), 0u);
}

TEST_F(GraphicsTiersTest, LimitRenderDistanceWithoutACameraLogsTheError) {
    GameObject* go = rt.CreateGameObject("Not A Camera", scene);
    // The object is active, so the check happens within AddComponent and the error is there
    // without a step.
    go->AddComponent<Foundation::LimitRenderDistance>();
    auto records = sink->Records();
    ASSERT_EQ(sink->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "LimitRenderDistance was not attached to a camera!"));
    // The context must carry the name of the object, so that the log tells which one is set up
    // wrongly.
    for (auto& r : records)
        if (r.level == LogLevel::Error) {
            EXPECT_EQ(r.text, "LimitRenderDistance was not attached to a camera!");
            EXPECT_EQ(r.context, "Not A Camera");
        }
    // Every tier change says it again and nothing breaks.
    graphics->SetGraphics(3);
    // The component stays subscribed even though it found no camera, so the tier change adds one
    // error to the first.
    EXPECT_EQ(sink->Count(LogLevel::Error), 2u);
}

TEST_F(GraphicsTiersTest, UpdateUINamesTheThreeTiersAndLeavesOtherValuesAlone) {
    struct Case {
        int value;
        const char* label;
    };
    label->SetText("before");
    // The order matters: 0, 4 and -1 come after 3, so the "High" they expect is already on the
    // label when they run.
    const Case cases[] = {{1, "Low"}, {2, "Medium"}, {3, "High"}, {0, "High"}, {4, "High"}, {-1, "High"}};
    for (const Case& c : cases) {
        graphics->UpdateUI(c.value);
        EXPECT_EQ(label->text, c.label) << c.value;
    }
    // The slider is written without notification: no way back into SetGraphics.
    graphics->UpdateUI(2);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    // A notified write would have raised the counter, and with a real listener UpdateUI and
    // SetGraphics could call each other.
    EXPECT_EQ(setGraphicsCalls, 0);
    // Missing widgets are skipped.
    menu->gfx = nullptr;
    menu->gfxText = nullptr;
    // There is nothing left to compare; the call only has to return with both pointers null.
    graphics->UpdateUI(1);
}

TEST_F(GraphicsTiersTest, SetGraphicsTruncatesStoresAndShowsAndIgnoresNaN) {
    int raised = 0;
    graphics->OnGraphicTierChanged.Subscribe(graphics, [&] { ++raised; });
    // The fraction is cut off, not rounded: 3.9 becomes tier 3, where rounding would give 4.
    graphics->SetGraphics(3.9f);
    EXPECT_EQ(SaveData::instance()->graphicsTier(), 3);
    EXPECT_EQ(label->text, "High");
    EXPECT_EQ(raised, 1);
    // None of these fits in an int, and converting such a float is undefined in C++, so they have
    // to be rejected before the cast. Each one logs a warning, three in all, while the stored tier
    // stays 3 and the event is not raised again.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e20f}) {
        graphics->SetGraphics(bad);
        EXPECT_EQ(SaveData::instance()->graphicsTier(), 3);
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 3u);
}

// One row: the saved tier and the veryLow flag going in, and the three terrain settings expected
// to come out.
struct TerrainCase {
    int tier;
    bool veryLow;
    float pixelError;
    float basemap;
    bool instanced;
};

TEST_F(GraphicsTiersTest, TerrainFollowsTheTierTableWithAndWithoutVeryLow) {
    // Without veryLow the pixel error is 1 on tiers 1 to 3 and only the base map distance varies.
    // With it the error grows to 5 on tier 2 and 20 on tier 1, and instancing is off. The 7 and
    // 333 in the last row are the starting values written in the loop.
    const TerrainCase cases[] = {
        {3, false, 1, 1024, true}, {2, false, 1, 750, true}, {1, false, 1, 500, true},
        {3, true, 1, 1024, false}, {2, true, 5, 750, false}, {1, true, 20, 500, false},
        {4, false, 7, 333, true},  // other tiers leave the settings as they were
    };
    for (const TerrainCase& c : cases) {
        SetTier(c.tier);
        globals->veryLow = c.veryLow;
        GameObject* go = rt.CreateGameObject("Terrain", scene);
        auto* terrain = go->AddComponent<Engine::Terrain>();
        // 7 and 333 occur in no row for tiers 1 to 3, so a setting the component failed to write
        // would show.
        terrain->heightmapPixelError = 7;
        terrain->basemapDistance = 333;
        go->AddComponent<Foundation::TerrainQualitySetter>();
        rt.Step();
        EXPECT_FLOAT_EQ(terrain->heightmapPixelError, c.pixelError) << c.tier << " " << c.veryLow;
        EXPECT_FLOAT_EQ(terrain->basemapDistance, c.basemap) << c.tier << " " << c.veryLow;
        EXPECT_EQ(terrain->drawInstanced, c.instanced) << c.tier << " " << c.veryLow;
        rt.Destroy(go);
        rt.Step();
    }
}

TEST_F(GraphicsTiersTest, TerrainDropsNormalMapsJoinsNeighboursAndFollowsTierChanges) {
    auto tile = [&](const char* name) {
        GameObject* go = rt.CreateGameObject(name, scene);
        return go->AddComponent<Engine::Terrain>();
    };
    Engine::Terrain* left = tile("West");
    Engine::Terrain* top = tile("North");
    Engine::Terrain* centre = tile("Centre");
    Engine::TerrainLayer grass{"textures/grass.png", "textures/grass_normal.png", {10, 10}};
    Engine::TerrainLayer sand{"textures/sand.png", "", {5, 5}};
    centre->SetTerrainLayers({grass, sand});
    centre->SetSplatPrototypes({grass});
    auto* setter = centre->gameObject()->AddComponent<Foundation::TerrainQualitySetter>();
    // Set after AddComponent but before the step, so the setter may not read its neighbours any
    // earlier than its first frame. The two left unset must arrive at the terrain as null.
    setter->leftNeighbor = left;
    setter->topNeighbor = top;
    rt.Step();
    auto layers = centre->terrainLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].diffuseTexture, "textures/grass.png");
    // Only the normal map goes; the diffuse texture and the order of the layers stay. Sand has no
    // normal map to begin with and must pass through unharmed.
    EXPECT_TRUE(layers[0].normalMapTexture.empty());
    EXPECT_EQ(layers[1].diffuseTexture, "textures/sand.png");
    EXPECT_EQ(centre->leftNeighbor.Get(), left);
    EXPECT_EQ(centre->topNeighbor.Get(), top);
    EXPECT_EQ(centre->rightNeighbor.Get(), nullptr);
    EXPECT_EQ(centre->bottomNeighbor.Get(), nullptr);
    // The older list keeps its normal map until asked.
    EXPECT_EQ(centre->splatPrototypes()[0].normalMapTexture, "textures/grass_normal.png");
    setter->RemoveNormalMaps();
    EXPECT_TRUE(centre->splatPrototypes()[0].normalMapTexture.empty());

    // The terrain has already started here, so the new distances can only come from the tier
    // change event.
    graphics->SetGraphics(1);
    EXPECT_FLOAT_EQ(centre->basemapDistance, 500);
    graphics->SetGraphics(3);
    EXPECT_FLOAT_EQ(centre->basemapDistance, 1024);
}

// The monitor in the game world at the game's speed, fed frames of a fixed length.
struct FpsTest : GraphicsTiersTest {
    Foundation::Fps* fps = nullptr;

    void SetUp() override {
        // The base has to run first, as it creates the globals that the next lines write to.
        GraphicsTiersTest::SetUp();
        globals->isInGame = true;
        globals->timeScale = 1;
        fps = rt.CreateGameObject("Fps", scene)->AddComponent<Foundation::Fps>();
    }
    // Frames until `seconds` of game time would have passed, less half a frame (float sums drift).
    void Run(double framesPerSecond, double seconds) {
        // Run(24.9, 20) gives floor(498 - 0.5) = 497 frames, or 19.96 seconds, which stays just
        // short of the limit.
        int frames = static_cast<int>(std::floor(seconds * framesPerSecond - 0.5));
        rt.StepFrames(frames, 1.0 / framesPerSecond);
    }
    bool Offered() const { return menu->qualityNotice->activeSelf(); }
};

TEST_F(FpsTest, StartAsksForUncappedFramesWithoutVerticalSync) {
    rt.Step();
    EXPECT_EQ(rt.clock().targetFrameRate(), 120);
    EXPECT_EQ(rt.clock().vSyncCount(), 0);
}

TEST_F(FpsTest, UnderTheThresholdForMoreThan20SecondsOffersOnce) {
    Run(24.9, 20);
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(SaveData::instance()->suggestLowerQuality());
    // Three more frames make 500, and 500 / 24.9 is about 20.08 seconds, just past the limit.
    rt.StepFrames(3, 1 / 24.9);
    EXPECT_TRUE(Offered());
    // The offer clears the saved flag, hides the game canvas and stops the clock, all in the same
    // run of frames.
    EXPECT_FALSE(SaveData::instance()->suggestLowerQuality());
    EXPECT_FALSE(gameCanvas->activeSelf());
    EXPECT_EQ(rt.clock().timeScale(), 0);

    // Continue restores the game's own speed (here 2) and the game screen.
    globals->timeScale = 2;
    fps->Continue();
    EXPECT_EQ(rt.clock().timeScale(), 2);
    EXPECT_TRUE(gameCanvas->activeSelf());
    // Never again.
    menu->qualityNotice->SetActive(false);
    // About 30 real seconds at clock speed 2, with a rate far below the threshold, would be ample
    // for a second offer.
    Run(24.9 / 2, 30);
    EXPECT_FALSE(Offered());
}

TEST_F(FpsTest, NoOfferAtTheThresholdOnTierOnePausedOrOutsideTheGame) {
    struct Case {
        const char* what;
        double fps;
        int tier;
        float gameSpeed;
        bool inGame;
    };
    // Each row fails one condition and would last long enough otherwise, at 25 seconds. The first
    // row runs at exactly 25 frames a second, so the comparison has to be strict.
    const Case cases[] = {
        {"25 fps", 25, 2, 1, true},
        {"tier 1", 10, 1, 1, true},
        {"game speed 0", 10, 3, 0, true},
        {"in the menu", 10, 3, 1, false},
    };
    for (const Case& c : cases) {
        SetTier(c.tier);
        globals->timeScale = c.gameSpeed;
        globals->isInGame = c.inGame;
        Run(c.fps, 25);
        EXPECT_FALSE(Offered()) << c.what;
        EXPECT_TRUE(SaveData::instance()->suggestLowerQuality()) << c.what;
    }
    // The skipped cases counted nothing: at game speed 0 and outside the game the window stays as it was.
    const size_t frames = fps->times.size();
    globals->isInGame = false;
    rt.StepFrames(5, 0.1);
    EXPECT_EQ(fps->times.size(), frames);
}

TEST_F(FpsTest, ScaledFrameTimesHalveTheMeasuredRateAtDoubleSpeed) {
    // 40 real frames a second at engine speed 2: 20 measured, under the threshold.
    rt.clock().SetTimeScale(2);
    rt.StepFrames(40 * 11, 1.0 / 40);
    EXPECT_TRUE(Offered());
}

TEST_F(FpsTest, TheNoticesButtonContinues) {
    rt.Step();
    globals->timeScale = 2;
    // Stands in for the pause an offer makes, so the button can be tested without running 20 slow
    // seconds first.
    rt.clock().SetTimeScale(0);
    noticeButton->onClick.Invoke();
    EXPECT_EQ(rt.clock().timeScale(), 2);
    // Gone with the monitor.
    rt.Destroy(fps->gameObject());
    rt.Step();
    rt.clock().SetTimeScale(0);
    noticeButton->onClick.Invoke();
    // The button outlives the monitor, and pressing it must no longer reach Continue: the clock
    // stays at 0 although the globals still say 2.
    EXPECT_EQ(rt.clock().timeScale(), 0);
}

TEST_F(FpsTest, ContinueWithoutCanvasesOnlySetsTheSpeed) {
    globals->canvases.clear();
    globals->timeScale = 0.5f;
    rt.clock().SetTimeScale(0);
    fps->Continue();
    EXPECT_EQ(rt.clock().timeScale(), 0.5f);
}

}  // namespace
