/*
 * Tests loading of asset bundles from a streaming folder at two levels. BundlesTest writes a small
 * project to a temporary folder and runs the whole start-up: runtime bundles, then the props
 * bundle, then the chain of game scenes, with progress recorded on the way. LoadManagerTest drives
 * the load manager alone and checks its state table, waiting, retry and cleanup. The last test
 * opens the shipped bundles and checks their structure. Loads are coroutines, so results are read
 * only after stepping the runtime until they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/AssetBundleRequest.h"
#include "engine/bundles/BundleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Files.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/AssetBundleLoadManager.h"
#include "game/foundation/BundleExampleUsage.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/LevelOfDetail.h"
#include "game/foundation/StreamableObject.h"
#include "game/foundation/StreamableObjectContainer.h"
#include "tests/support/TempFolder.h"

using Engine::LogLevel;
using Foundation::LevelManager;

namespace {

// Name and tag are the same text, so one string serves both the lookup of a template in the bundle
// and the search for its placed copy by tag. The optional child with a renderer refers to
// "wood.json", which therefore has to be in the same bundle.
std::string TemplateJson(const std::string& name, int children, bool withRenderer = false) {
    std::string objects = R"({"id": "root", "name": ")" + name + R"(", "tag": ")" + name + R"("})";
    for (int i = 0; i < children; ++i) {
        // Children stand 10 units apart on x, so three of them are at 0, 10 and 20.
        objects += R"(, {"id": "c)" + std::to_string(i) + R"(", "name": "Tree )" + std::to_string(i) +
                   R"(", "parent": "root", "position": [)" + std::to_string(i * 10) + R"(, 0, 0]})";
    }
    if (withRenderer)
        objects += R"(, {"name": "Crate", "parent": "root", "components": [{"type": "Engine.MeshRenderer",
                       "fields": {"material": {"asset": "wood.json"}}}]})";
    return R"({"objects": [)" + objects + "]}";
}

// A bundle holding the named templates (each with `children` children); "wood.json" is always there.
std::string BundleJson(const std::vector<std::string>& templates, int children = 3) {
    std::string assets = R"("wood.json": {"type": "Engine.Material", "fields": {"shader": "Standard"}})";
    // "Objects" is the exception: it gets no tree children but a crate with a renderer, whatever
    // child count the caller passes.
    for (auto& name : templates)
        assets += ", \"" + name + ".json\": " + TemplateJson(name, name == "Objects" ? 0 : children, name == "Objects");
    return R"({"bundle": 1, "assets": {)" + assets + "}}";
}

// The order carries meaning, because a graphics tier uses the props up to its own index: tier 1
// keeps "Objects" and "Trees 1", tier 3 keeps the full list.
const std::vector<std::string> allProps{"Objects", "Trees 1", "Trees 2", "Trees 3"};

struct StartUp {
    // Ids and templates are paired by position: the template at index 1 is looked for in the
    // bundle at index 1.
    std::vector<std::string> bundleIds{"windsock", "sign"};
    std::vector<std::string> templates{"Windsock", "Sign"};
    std::vector<std::string> props = allProps;  // templates in the "objects" bundle
    bool writeProps = true;
    bool veryWeakDevice = false;
    bool android = false;
    int tier = 3;
};

// The menu scene with the level loader, the globals and both bundle components, the four game scenes,
// and the bundles in the streaming folder.
struct BundlesTest : ::testing::Test {
    TestSupport::TempFolder folder;
    std::unique_ptr<Engine::Runtime> rt;
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    LevelManager* level = nullptr;
    BundleExampleUsage* loader = nullptr;
    AssetBundleLoadManager* manager = nullptr;
    // Distinct progress values in the order seen. A value lasting many frames appears once, so the
    // tests do not depend on how long a step takes.
    std::vector<float> progressSeen;

    void SetUp() override { Engine::Log::SetStderrEnabled(false); }
    void TearDown() override {
        // The runtime has to go first. It is declared before the sink and its handle, so leaving
        // it to member destruction would shut it down after log capture has ended.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    void Write(const std::string& name, const std::string& text) {
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(Engine::Files::WriteAtomic(folder / name, text).Ok());
    }
    // Builds a JSON array such as ["windsock", "sign"]. Nothing is escaped, so names must not
    // contain quotes or backslashes.
    static std::string Strings(const std::vector<std::string>& list) {
        std::string out = "[";
        for (size_t i = 0; i < list.size(); ++i) out += (i ? ", \"" : "\"") + list[i] + "\"";
        return out + "]";
    }

    // Writes the project first, then builds the runtime that reads it, then sets device and saved
    // tier, and only then steps. The component pointers are looked up after that first step and
    // are valid until the runtime is reset.
    void Start(const StartUp& s) {
        // The scene order gives the chain its four game scenes after the menu. The tags must be
        // declared for the props to be found by tag, and the execution order places the level
        // manager ahead of the globals.
        Write("build.json", R"({"scenes": [
            {"index": 0, "name": "menu", "path": "menu.json"},
            {"index": 1, "name": "environment", "path": "environment.json"},
            {"index": 2, "name": "core", "path": "core.json"},
            {"index": 3, "name": "missions", "path": "missions.json"},
            {"index": 4, "name": "aircrafts", "path": "aircrafts.json"}],
            "tags": ["Objects", "Trees 1", "Trees 2", "Trees 3"],
            "executionOrder": {"Foundation.LevelManager": -20, "Game.Core.GlobalVariables": -10}})");
        Write("menu.json", R"({"objects": [
            {"name": "Managers", "components": [{"type": "Foundation.LevelManager"}, {"type": "Game.Core.GlobalVariables"},
                {"type": "AssetBundleLoadManager", "fields": {"debugLogBundleLoads": true}}]},
            {"name": "Loader", "components": [{"type": "BundleExampleUsage", "fields": {
                "runtimeAssetsBundleId": )" + Strings(s.bundleIds) + R"(, "templateToInstantiate": )" +
                  Strings(s.templates) + "}}]}]}");
        for (const char* scene : {"environment", "core", "missions", "aircrafts"})
            Write(std::string(scene) + ".json", R"({"objects": [{"name": "Root"}]})");
        Write("streaming/windsock", BundleJson({"Windsock"}));
        Write("streaming/sign", BundleJson({"Sign"}));
        Write("streaming/extra", BundleJson({"Extra"}));
        // Skipping this write lets a test leave the props bundle out, or keep a file of its own
        // that it put there before calling Start.
        if (s.writeProps) Write("streaming/objects", BundleJson(s.props));

        Engine::RuntimeOptions o;
        o.contentRoot = folder.Path().string();
        o.loadFirstScene = true;
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        Engine::DeviceProfile device;
        device.platform = s.android ? Engine::DevicePlatform::Android : Engine::DevicePlatform::Desktop;
        // The graphics chip name is the only difference between the weak device and the normal
        // one; clock, memory and the rest are the same.
        device.gpuName = s.veryWeakDevice ? "Adreno (TM) 330" : "Mali-G72";
        device.cpuMhz = 2400;
        device.memoryMb = 4096;
        device.graphicsTier = 2;
        device.instancing = true;
        // Profile and tier go in before the first step, so whatever reads them while stepping sees
        // the values of this case.
        rt->device().ApplyProfile(device);
        Foundation::SaveData::instance()->SetGraphicsTier(s.tier);
        rt->Step();
        level = LevelManager::FindInstance();
        loader = BundleExampleUsage::FindInstance();
        manager = AssetBundleLoadManager::instance.Get();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(manager, nullptr);
        // Catches the progress already reached in the first step, which the later wait would
        // otherwise miss if it changed again.
        Note();
    }
    void Note() {
        // The small tolerance keeps rounding noise in the summed shares from counting as a new
        // step.
        if (progressSeen.empty() || std::fabs(progressSeen.back() - level->progress) > 1e-6f)
            progressSeen.push_back(level->progress);
    }
    // Steps until the scene chain has loaded all four scenes (full progress), noting every progress value on the way.
    void RunStartUp() {
        ASSERT_TRUE(rt->StepUntil(
            [&] {
                Note();
                // Progress is a sum of shares such as 0.2 / 3, which may end slightly below 1,
                // hence the margin. The props flag is checked as well because a tier change can
                // start another props pass while scenes are loading.
                return level->progress >= 1.0f - 1e-4f && !loader->isLoadingProps;
            },
            400));
    }
    void SetTier(int tier) {
        Foundation::GraphicsManager::Instance()->SetGraphics(static_cast<float>(tier));
        // A tier change only starts the work; the list of props is settled once the loading flag
        // is down.
        ASSERT_TRUE(rt->StepUntil([&] { return !loader->isLoadingProps; }, 200));
        rt->Step();  // placed props of higher tiers go at the end of a frame
    }
    std::vector<std::string> PropNames() const {
        std::vector<std::string> names;
        for (auto& p : loader->props) names.push_back(p ? p->GetName() : "<none>");
        return names;
    }
    std::vector<std::string> PlacedTags() const {
        std::vector<std::string> tags;
        // Walks the fixed list rather than the scene, so the result is in tier order and can be
        // compared directly, whatever the order of placing.
        for (auto& tag : allProps)
            if (rt->FindObjectWithTag(tag) != nullptr) tags.push_back(tag);
        return tags;
    }
    int LogCount(const std::string& fragment) const {
        int n = 0;
        // Counts records, not occurrences: a record that holds the fragment twice adds one.
        for (auto& r : sink->Records())
            if (r.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

void ExpectProgress(const std::vector<float>& seen, const std::vector<float>& expected) {
    std::string all;
    for (float v : seen) all += std::to_string(v) + " ";
    // Stops here when too few values were seen, since the loop below indexes by the expected
    // length. Further values after the expected ones are accepted.
    ASSERT_GE(seen.size(), expected.size()) << all;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "step " << i;
}

TEST_F(BundlesTest, StartUpLoadsRuntimeTemplatesAndPropsThenStartsTheSceneChainOnce) {
    Start({});
    RunStartUp();
    // Two runtime bundles: 0.2 / 3 each and the props 0.2 / 3, then 0.2 per scene.
    ExpectProgress(progressSeen, {0.2f / 3, 0.4f / 3, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    // This label is logged when the chain enters its first scene, so its count tells how many
    // times the chain was started.
    EXPECT_EQ(LogCount("Loading label: Loading.. (environment)"), 1);

    ASSERT_EQ(loader->objs.size(), 2u);
    EXPECT_EQ(loader->objs[0]->GetName(), "Windsock");
    EXPECT_EQ(loader->objs[1]->GetName(), "Sign");
    EXPECT_EQ(PropNames(), allProps);
    // Every bundle was released; what was taken from them stays usable.
    for (const char* name : {"windsock", "sign", "objects"}) {
        EXPECT_EQ(manager->GetAssetBundleState(name), BundleState::INACTIVE) << name;
        EXPECT_EQ(manager->GetAssetBundle(name), nullptr) << name;
    }
    // No bundle is left open, although the templates taken from them are instantiated just below.
    EXPECT_EQ(rt->System<Engine::BundleSystem>().openCount(), 0);
    EXPECT_TRUE(sink->Contains("Bundle: objects is being loaded from local files!"));

    loader->InstantiateObjects();
    EXPECT_NE(rt->FindObjectByName("Windsock (copy)"), nullptr);
    EXPECT_NE(rt->FindObjectByName("Sign (copy)"), nullptr);
    loader->InstantiateProps();
    EXPECT_EQ(PlacedTags(), allProps);
    // Tree props hand their children to the streaming container; the rest do not.
    auto* container = Foundation::StreamableObjectContainer::FindInstance();
    ASSERT_NE(container, nullptr);
    // Three tree props with three children each make 9. The crate under "Objects" is not counted.
    EXPECT_EQ(container->ObjectCount(), 9u);
    Engine::GameObject* trees2 = rt->FindObjectWithTag("Trees 2");
    EXPECT_TRUE(container->Contains(trees2->transform()->GetChild(1)->gameObject()));
    // Shaders of the placed props were bound again by name.
    EXPECT_EQ(loader->cachedShaderDict.count("Standard"), 1u);

    // Placing again adds nothing.
    loader->InstantiateProps();
    // Finding a single object shows that the second call recognised the placed props instead of
    // copying them again.
    EXPECT_EQ(rt->FindObjectsWithTag("Trees 1").size(), 1u);
}

TEST_F(BundlesTest, VeryWeakDeviceSplitsTheShareAmongRuntimeBundlesAndSkipsProps) {
    StartUp s;
    s.veryWeakDevice = true;
    Start(s);
    ASSERT_TRUE(Foundation::GlobalVariables::Instance()->veryLow);
    RunStartUp();
    // Without a props pass the first 0.2 is split in two, 0.1 for each runtime bundle, and the
    // four scenes add 0.2 each.
    ExpectProgress(progressSeen, {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    EXPECT_EQ(loader->objs.size(), 2u);
    EXPECT_TRUE(loader->props.empty());
    // This is the state given for a name the table has no entry for, so the props bundle was not
    // even requested.
    EXPECT_EQ(manager->GetAssetBundleState("objects"), BundleState::FAILED_UNKNOWN_ERROR);
    loader->InstantiateProps();
    EXPECT_TRUE(PlacedTags().empty());
    EXPECT_TRUE(level->isGameActivated);
}

TEST_F(BundlesTest, TierChangesLoadPlaceAndRemoveTheTreeProps) {
    Start({});
    RunStartUp();
    loader->InstantiateProps();
    ASSERT_EQ(PlacedTags(), allProps);
    // These references turn empty when their object is destroyed, so they show whether the lower
    // props were left standing or were removed and placed again.
    Engine::Ref<Engine::GameObject> objects(rt->FindObjectWithTag("Objects"));
    Engine::Ref<Engine::GameObject> trees1(rt->FindObjectWithTag("Trees 1"));

    SetTier(1);
    EXPECT_EQ(PropNames(), (std::vector<std::string>{"Objects", "Trees 1"}));
    EXPECT_EQ(PlacedTags(), (std::vector<std::string>{"Objects", "Trees 1"}));
    EXPECT_TRUE(objects);
    EXPECT_TRUE(trees1);
    EXPECT_EQ(Foundation::SaveData::instance()->graphicsTier(), 1);

    // Going back up loads and places "Trees 2" and "Trees 3" without a call to InstantiateProps
    // here, and the object already standing for tier 0 is the same one as before.
    SetTier(3);
    EXPECT_EQ(PropNames(), allProps);
    EXPECT_EQ(PlacedTags(), allProps);
    EXPECT_EQ(rt->FindObjectWithTag("Objects"), objects.Get());
    // The scene chain ran only at start-up.
    EXPECT_EQ(LogCount("Loading label: Loading.. (environment)"), 1);
}

TEST_F(BundlesTest, ATierChangeWhileTheScenesLoadKeepsTheProgressWithinOne) {
    Start({});
    // The start-up props pass is over and the scene chain has begun.
    ASSERT_TRUE(rt->StepUntil([&] { return level->isGameActivated && !loader->isLoadingProps; }, 200));
    ASSERT_LT(level->progress, 1.0f);
    // Called directly rather than through SetTier, which would wait for the props and miss the
    // overlap with the scene chain. The extra pass must not add the props share a second time, or
    // progress would end above 1.
    Foundation::GraphicsManager::Instance()->SetGraphics(1);
    RunStartUp();
    for (float seen : progressSeen) EXPECT_LE(seen, 1.0f + 1e-5f);
    EXPECT_NEAR(level->progress, 1.0f, 1e-5f);
    EXPECT_EQ(PropNames(), (std::vector<std::string>{"Objects", "Trees 1"}));
}

TEST_F(BundlesTest, TiersOutsideOneToThreeStayWithinThePropsList) {
    struct Case {
        int tier;
        std::vector<std::string> props;
    };
    // The number of props is the tier plus one, held between 0 and the list length: 7 gives 4, 0
    // gives 1 and -1 gives none.
    for (const Case& c : {Case{7, allProps}, Case{0, {"Objects"}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.tier);
        // Note compares with the last value stored, so values from the previous case would hide or
        // add steps.
        progressSeen.clear();
        StartUp s;
        s.tier = c.tier;
        Start(s);
        RunStartUp();
        EXPECT_EQ(PropNames(), c.props);
        loader->InstantiateProps();
        rt->Step();
        EXPECT_EQ(PlacedTags(), c.props);
        // Only the use of the tier is limited; the saved number stays as it was set, even at 7 or
        // -1.
        EXPECT_EQ(Foundation::SaveData::instance()->graphicsTier(), c.tier);
        // Assigning a new runtime would build it while the old one still exists, so the old one is
        // ended before the next Start.
        rt.reset();
        sink->Clear();
    }
}

TEST_F(BundlesTest, ASecondPropsRequestWaitsForTheRunningOneAndDoesNotStartTheChainAgain) {
    Start({});
    // Stops in the middle of the start-up pass, which is the moment when a second request can
    // collide with it.
    ASSERT_TRUE(rt->StepUntil([&] { return loader->isLoadingProps; }, 100));
    ASSERT_FALSE(level->isGameActivated);
    Engine::Coroutine second = loader->StartCoroutine(loader->LoadAndInstantiateProps());
    ASSERT_TRUE(second.IsRunning());
    ASSERT_TRUE(rt->StepUntil([&] { return !second.IsRunning(); }, 200));
    EXPECT_FALSE(loader->isLoadingProps);
    EXPECT_TRUE(level->isGameActivated);
    EXPECT_EQ(PropNames(), allProps);
    // One load line for two requests shows that the second waited for the result instead of
    // opening the bundle again.
    EXPECT_EQ(LogCount("Bundle: objects is being loaded from local files!"), 1);
    // The waiting request places what the running one loaded.
    EXPECT_EQ(PlacedTags(), allProps);
    RunStartUp();
    EXPECT_EQ(LogCount("Loading label: Loading.. (environment)"), 1);
    EXPECT_NEAR(level->progress, 1.0f, 1e-5f);
}

TEST_F(BundlesTest, MissingRuntimeBundleIsLoggedWhileTheRestLoadsAndTheGameStarts) {
    StartUp s;
    s.bundleIds = {"windsock", "missing", "sign"};
    s.templates = {"Windsock", "Missing", "Sign"};
    Start(s);
    RunStartUp();
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "Failed to load runtime assets bundle - FAILED_STORAGE_ERROR"));
    EXPECT_EQ(manager->GetAssetBundleState("missing"), BundleState::FAILED_STORAGE_ERROR);
    // A failed bundle leaves no empty entry, so "Sign" moves up from index 2 of the request to
    // index 1 of the loaded objects.
    ASSERT_EQ(loader->objs.size(), 2u);
    EXPECT_EQ(loader->objs[1]->GetName(), "Sign");
    EXPECT_EQ(PropNames(), allProps);
    // The missing file fails within the frame, so its share shows together with the next one.
    ExpectProgress(progressSeen, {0.05f, 0.15f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    EXPECT_TRUE(level->isGameActivated);
}

TEST_F(BundlesTest, MissingPropsBundleStillStartsTheGame) {
    StartUp s;
    s.writeProps = false;
    Start(s);
    RunStartUp();
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "Failed to load runtime assets bundle - FAILED_STORAGE_ERROR"));
    EXPECT_TRUE(loader->props.empty());
    EXPECT_TRUE(level->isGameActivated);
    // A failed props load still has to count its share and start the chain, or the game would stay
    // on the loading screen.
    EXPECT_NEAR(level->progress, 1.0f, 1e-5f);
}

TEST_F(BundlesTest, MoreBundleNamesThanTemplatesLoadsTheShorterListWithFullProgress) {
    StartUp s;
    s.bundleIds = {"windsock", "sign"};
    s.templates = {"Windsock"};
    Start(s);
    RunStartUp();
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "differ in number (2 and 1)"));
    ASSERT_EQ(loader->objs.size(), 1u);
    // The bundle without a partner template is not requested at all, so its name is unknown to the
    // table. The remaining bundle and the props then take 0.1 each.
    EXPECT_EQ(manager->GetAssetBundleState("sign"), BundleState::FAILED_UNKNOWN_ERROR);
    ExpectProgress(progressSeen, {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
}

TEST_F(BundlesTest, APropMissingFromTheBundleDoesNotTakeAPlacedHigherTierWithIt) {
    StartUp s;
    s.props = {"Objects", "Trees 1", "Trees 3"};
    Start(s);
    RunStartUp();
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "holds no template Trees 2"));
    // The list closes up over the missing entry, so "Trees 3" is at index 2 although it belongs to
    // tier 3. Removing props by list index alone would treat it wrongly.
    EXPECT_EQ(PropNames(), (std::vector<std::string>{"Objects", "Trees 1", "Trees 3"}));
    loader->InstantiateProps();
    rt->Step();
    EXPECT_EQ(PlacedTags(), (std::vector<std::string>{"Objects", "Trees 1", "Trees 3"}));
}

TEST_F(BundlesTest, AndroidReadsBundlesThroughThePackagedAssetRequest) {
    StartUp s;
    s.android = true;
    s.bundleIds = {"windsock", "missing"};
    s.templates = {"Windsock", "Missing"};
    // Written before Start, which with writeProps off does not replace it. The file can be read
    // but holds no bundle, so this load fails at a later stage than the missing one.
    Write("streaming/objects", "corrupt");
    s.writeProps = false;
    Start(s);
    RunStartUp();
    EXPECT_TRUE(sink->Contains("Bundle: windsock was loaded from local files!"));
    EXPECT_TRUE(sink->Contains("Bundle: missing could not be loaded from local files.."));
    // A missing file is a failed request here, whereas the desktop path reports a storage error
    // for the same situation.
    EXPECT_EQ(manager->GetAssetBundleState("missing"), BundleState::FAILED_INVALID_REQUEST);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "Failed to get assetbundle content loaded from local files - "));
    EXPECT_EQ(manager->GetAssetBundleState("objects"), BundleState::FAILED_STORAGE_ERROR);
    // That line belongs to the direct file path, so its absence shows that no bundle went that
    // way.
    EXPECT_FALSE(sink->Contains("is being loaded from local files!"));
    ASSERT_EQ(loader->objs.size(), 1u);
    EXPECT_TRUE(level->isGameActivated);
}

// The load manager on its own: a scene with just the manager.
struct LoadManagerTest : ::testing::Test {
    TestSupport::TempFolder folder;
    std::unique_ptr<Engine::Runtime> rt;
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    AssetBundleLoadManager* manager = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        // The bundle file is in place before a test creates the manager. One test also calls SetUp
        // again by hand to get a fresh runtime, which rewrites the same file.
        Write("streaming/props", BundleJson({"Trees 1"}));
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.contentRoot = folder.Path().string();
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        rt->CreateScene("main");
    }
    void TearDown() override {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(Engine::Files::WriteAtomic(folder / name, text).Ok());
    }
    // The fields are pasted in as raw JSON and loaded with the scene, so the debug switches are
    // set when the component starts up. Setting them on the returned pointer would be too late for
    // the cache clearing.
    AssetBundleLoadManager* Create(const std::string& fields = "{}") {
        auto doc = Engine::JsonValue::parse(R"({"objects": [{"name": "Bundles", "components": [
            {"type": "AssetBundleLoadManager", "fields": )" + fields + "}]}]}");
        rt->LoadSceneFromJson(doc, "bundles");
        return AssetBundleLoadManager::instance.Get();
    }
    void Android() {
        Engine::DeviceProfile p;
        p.platform = Engine::DevicePlatform::Android;
        rt->device().ApplyProfile(p);
    }
    void Load(const std::string& name) {
        // Runs one load to its end within 100 frames. It checks only that the coroutine finished;
        // callers look up the state themselves, since some expect a failure.
        Engine::Coroutine c = manager->StartCoroutine(manager->LoadAssetBundle(name));
        ASSERT_TRUE(rt->StepUntil([&] { return !c.IsRunning(); }, 100));
    }
};

TEST_F(LoadManagerTest, StateQueriesFollowTheTable) {
    manager = Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetAssetBundleState("none"), BundleState::FAILED_UNKNOWN_ERROR);
    EXPECT_FALSE(manager->IsBundlePending("none"));
    EXPECT_EQ(manager->GetAssetBundle("none"), nullptr);
    manager->SetBundleState("p", BundleState::PENDING);
    EXPECT_TRUE(manager->IsBundlePending("p"));
    EXPECT_EQ(manager->GetAssetBundle("p"), nullptr);

    // Nothing is stored under "p", so pending is the only one of the nine values that is not an
    // error.
    for (int v = 0; v <= 8; ++v) {
        auto state = static_cast<BundleState>(v);
        bool expected = state != BundleState::PENDING;  // SUCCESS without a bundle counts as an error too
        EXPECT_EQ(manager->IsBundleStateError("p", state), expected) << BundleStateName(state);
    }
    auto request = Engine::AssetBundle::LoadFromFileAsync((folder / "streaming" / "props").string());
    // One step is enough for the file request to complete; before it the request holds no bundle
    // to store.
    rt->Step();
    ASSERT_NE(request->bundle(), nullptr);
    manager->AddToAssetBundleStorage("props", request->bundle());
    EXPECT_EQ(manager->GetAssetBundleState("props"), BundleState::SUCCESS);
    EXPECT_FALSE(manager->IsBundleStateError("props", BundleState::SUCCESS));
    // The state passed in decides as well: even with a bundle stored, INACTIVE is reported as an
    // error.
    EXPECT_TRUE(manager->IsBundleStateError("props", BundleState::INACTIVE));

    // The HTTP flag outranks the others. A network flag means no connection only while the request
    // is not done; once done it is an invalid request. With neither flag set, the fault is put
    // down to storage, done or not.
    struct Flags {
        bool http, network, done;
        BundleState state;
    };
    for (Flags f : {Flags{true, false, false, BundleState::FAILED_INVALID_REQUEST},
                    Flags{true, true, true, BundleState::FAILED_INVALID_REQUEST},
                    Flags{false, true, true, BundleState::FAILED_INVALID_REQUEST},
                    Flags{false, true, false, BundleState::FAILED_NO_CONNECTION},
                    Flags{false, false, true, BundleState::FAILED_STORAGE_ERROR},
                    Flags{false, false, false, BundleState::FAILED_STORAGE_ERROR}})
        EXPECT_EQ(AssetBundleLoadManager::GetBundleErrorState(f.http, f.network, f.done), f.state)
            << f.http << f.network << f.done;
}

TEST_F(LoadManagerTest, FirstManagerStaysTheInstanceAndClearsTheCacheWhenAsked) {
    manager = Create(R"({"debugClearCacheOnPlay": true})");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(rt->System<Engine::BundleSystem>().cacheClears(), 1);
    Engine::GameObject* second = rt->CreateGameObject("Second");
    // Removal waits for the end of the frame, so both components exist until the step below. The
    // reference turns empty then, while the instance keeps pointing to the first.
    Engine::Ref<AssetBundleLoadManager> extra(second->AddComponent<AssetBundleLoadManager>());
    EXPECT_EQ(AssetBundleLoadManager::instance.Get(), manager);
    EXPECT_TRUE(extra);  // removed at the end of the frame
    rt->Step();
    EXPECT_FALSE(extra);
    EXPECT_EQ(AssetBundleLoadManager::instance.Get(), manager);
}

TEST_F(LoadManagerTest, LoadsOnceWhileConcurrentLoadsWaitAndFailuresCanBeRetried) {
    manager = Create(R"({"debugLogBundleLoads": true})");
    Engine::Coroutine first = manager->StartCoroutine(manager->LoadAssetBundle("props"));
    // The pending mark is set before the first step, as soon as the coroutine starts. The second
    // request relies on this to see that it must wait.
    EXPECT_TRUE(manager->IsBundlePending("props"));
    Engine::Coroutine second = manager->StartCoroutine(manager->LoadAssetBundle("props"));
    ASSERT_TRUE(rt->StepUntil([&] { return !first.IsRunning() && !second.IsRunning(); }, 100));
    EXPECT_EQ(manager->GetAssetBundleState("props"), BundleState::SUCCESS);
    ASSERT_NE(manager->GetAssetBundle("props"), nullptr);
    int loads = 0;
    for (auto& r : sink->Records()) loads += r.text == "Bundle: props is being loaded from local files!";
    EXPECT_EQ(loads, 1);
    // Loaded already: a further load ends at once.
    Engine::Coroutine third = manager->StartCoroutine(manager->LoadAssetBundle("props"));
    EXPECT_FALSE(third.IsRunning());

    Load("later");
    EXPECT_EQ(manager->GetAssetBundleState("later"), BundleState::FAILED_STORAGE_ERROR);
    // The file appears only after the first attempt has failed. A stored failure must not block
    // the name, so the next load tries again and succeeds.
    Write("streaming/later", BundleJson({"Trees 2"}));
    Load("later");
    EXPECT_EQ(manager->GetAssetBundleState("later"), BundleState::SUCCESS);
}

TEST_F(LoadManagerTest, CleanupReleasesTheBundleKeepingOrDestroyingItsTemplates) {
    manager = Create();
    Load("props");
    auto keep = manager->GetAssetBundle("props")->LoadAssetAsync("Trees 1.json");
    rt->Step();
    Engine::Ref<Engine::Template> kept(keep->assetAs<Engine::Template>());
    ASSERT_TRUE(kept);
    // With false the bundle is released but templates taken from it live on, which is how start-up
    // can close its bundles and still instantiate later.
    manager->CleanupAssetBundle("props", false);
    EXPECT_EQ(manager->GetAssetBundleState("props"), BundleState::INACTIVE);
    EXPECT_TRUE(kept);

    Load("props");
    Engine::AssetBundle* bundle = manager->GetAssetBundle("props");
    ASSERT_NE(bundle, nullptr);
    // The template kept from the first load is found again rather than created twice, so the
    // cleanup with true below destroys the very object that the reference watches.
    EXPECT_EQ(bundle->LoadAsset("Trees 1.json"), kept.Get());
    manager->CleanupAssetBundle("props", true);
    EXPECT_FALSE(kept);
    manager->CleanupAssetBundle("unknown", true);
    // Cleaning up an unknown name adds no entry, so it does not become INACTIVE.
    EXPECT_EQ(manager->GetAssetBundleState("unknown"), BundleState::FAILED_UNKNOWN_ERROR);
}

TEST_F(LoadManagerTest, CleanupDuringAFileLoadEndsItWithAnErrorLine) {
    manager = Create();
    Engine::Coroutine load = manager->StartCoroutine(manager->LoadAssetBundle("props"));
    // Runs before any step, while the file request is still open. The load must then end by itself
    // and must not overwrite the INACTIVE state set here.
    manager->CleanupAssetBundle("props", false);
    ASSERT_TRUE(rt->StepUntil([&] { return !load.IsRunning(); }, 10));
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "error"));
    EXPECT_EQ(manager->GetAssetBundleState("props"), BundleState::INACTIVE);
    // The abandoned open left the name free for the next load.
    Load("props");
    EXPECT_EQ(manager->GetAssetBundleState("props"), BundleState::SUCCESS);
}

TEST_F(LoadManagerTest, LoadingSwitchedOffDoesNothing) {
    manager = Create(R"({"debugDontLoadAnyBundles": true})");
    Engine::Coroutine load = manager->StartCoroutine(manager->LoadAssetBundle("props"));
    Engine::Coroutine update = manager->StartCoroutine(manager->UpdateAssetBundleState("props", false));
    EXPECT_FALSE(load.IsRunning());
    EXPECT_FALSE(update.IsRunning());
    // Neither call leaves an entry, not even a pending one, so no later request can be left
    // waiting for a load that will not happen.
    EXPECT_EQ(manager->GetAssetBundleState("props"), BundleState::FAILED_UNKNOWN_ERROR);
}

TEST_F(LoadManagerTest, UpdateStateOnlyFindsOutWhetherTheBundleExists) {
    struct Case {
        bool android;
        const char* name;
        BundleState state;
        const char* line;
    };
    // An absent bundle on the desktop stays PENDING without a log line, while Android turns it
    // into a failed request and logs it.
    for (Case c : {Case{false, "props", BundleState::SUCCESS, " exists in game files and state has been updated!"},
                   Case{false, "absent", BundleState::PENDING, nullptr},
                   Case{true, "props", BundleState::SUCCESS, " exists in game files and state has been updated!"},
                   Case{true, "absent", BundleState::FAILED_INVALID_REQUEST,
                        " does not exist in game files and state has been updated.."}}) {
        SCOPED_TRACE(std::string(c.name) + (c.android ? " on Android" : " on the desktop"));
        // Ends the previous runtime before SetUp builds the next, so two are not alive together.
        rt.reset();
        SetUp();
        if (c.android) Android();
        manager = Create(R"({"debugLogBundleLoads": true})");
        Engine::Coroutine update = manager->StartCoroutine(manager->UpdateAssetBundleState(c.name, true));
        ASSERT_TRUE(rt->StepUntil([&] { return !update.IsRunning(); }, 10));
        EXPECT_EQ(manager->GetAssetBundleState(c.name), c.state);
        if (c.line != nullptr) {
            EXPECT_TRUE(sink->Contains(std::string("Bundle: ") + c.name + c.line));
        }
        // SUCCESS means only that the bundle exists here. Nothing was stored or left open, so a
        // caller still has to load it before use.
        EXPECT_EQ(manager->GetAssetBundle(c.name), nullptr);
        EXPECT_EQ(rt->System<Engine::BundleSystem>().openCount(), 0);
        rt.reset();
        sink->Clear();
    }
}

// The shipped bundles: every prop template is rooted at an object tagged by its name, and each tree has
// a detailed and a simple model under it for the streaming walker.
TEST(ShippedBundles, PropsAndRuntimeTemplatesBuildWithTheirTags) {
    Engine::Log::SetStderrEnabled(false);
    auto sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    Engine::RuntimeOptions o;
    o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
    Engine::Runtime rt(std::move(o));
    for (auto& tag : allProps) EXPECT_TRUE(rt.project().IsTagDefined(tag)) << tag;
    auto props = Engine::AssetBundle::LoadFromFileAsync((rt.folders().StreamingFolder() / "objects").string());
    auto runtime = Engine::AssetBundle::LoadFromFileAsync((rt.folders().StreamingFolder() / "runtime").string());
    // Both requests were issued before this single step, and both have their bundle after it.
    rt.Step();
    ASSERT_NE(props->bundle(), nullptr);
    ASSERT_NE(runtime->bundle(), nullptr);
    for (auto& name : allProps) {
        auto* tmpl = dynamic_cast<Engine::Template*>(props->bundle()->LoadAsset(name + Engine::AssetBundle::templateExtension));
        ASSERT_NE(tmpl, nullptr) << name;
        // Placing, finding and removing props go by tag, so a template whose root has another tag
        // would not be recognised once it is in the scene.
        EXPECT_EQ(tmpl->root()->tag(), name);
        EXPECT_GT(tmpl->root()->ChildCount(), 5u) << name;
        if (name == "Objects") {
            // Props stream themselves the same way; the larger ones switch a level-of-detail group inside.
            auto streamed = tmpl->root()->GetComponentsInChildren<Foundation::StreamableObject>(true);
            EXPECT_GT(streamed.size(), 10u);
            for (auto* s : streamed) {
                Engine::GameObject* prop = s->gameObject();
                // The two children are the detailed and the simple model. The second must start
                // inactive, or both would be drawn at once.
                ASSERT_EQ(prop->ChildCount(), 2u) << prop->GetName();
                EXPECT_FALSE(prop->ChildObject(1)->activeSelf()) << prop->GetName();
            }
            auto groups = tmpl->root()->GetComponentsInChildren<Foundation::LevelOfDetail>(true);
            EXPECT_GE(groups.size(), 2u);
            // Levels and distances are paired by index, so the lists must have equal length.
            for (auto* g : groups) EXPECT_EQ(g->LODs.size(), g->distances.size());
            continue;
        }
        const int treesLayer = rt.project().LayerByName("Trees");
        for (size_t i = 0; i < tmpl->root()->ChildCount(); ++i) {
            Engine::GameObject* tree = tmpl->root()->ChildObject(i);
            EXPECT_EQ(tree->ChildCount(), 2u) << tree->GetName();
            EXPECT_FALSE(tree->ChildObject(1)->activeSelf()) << tree->GetName();
        }
        // Passing true includes the inactive simple models, which would otherwise escape the layer
        // check.
        for (auto* r : tmpl->root()->GetComponentsInChildren<Engine::MeshRenderer>(true)) EXPECT_EQ(r->gameObject()->layer(), treesLayer);
    }
    auto* windsock = dynamic_cast<Engine::Template*>(runtime->bundle()->LoadAsset("Windsock.json"));
    ASSERT_NE(windsock, nullptr);
    auto renderers = windsock->root()->GetComponentsInChildren<Engine::MeshRenderer>(true);
    // Without this check a template with no renderers would pass the loop below without testing
    // anything.
    ASSERT_FALSE(renderers.empty());
    // The material comes from a reference inside the bundle, so an empty one means that the
    // reference was not resolved.
    for (auto* r : renderers) EXPECT_NE(r->sharedMaterial.Get(), nullptr);
    EXPECT_FALSE(sink->Contains(LogLevel::Error, "streaming"));
    EXPECT_FALSE(sink->Contains(LogLevel::Warning, "streaming"));
    EXPECT_FALSE(sink->Contains(LogLevel::Warning, "holds no asset"));
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
