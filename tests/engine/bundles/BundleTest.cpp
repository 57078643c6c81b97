/*
 * Drives asset bundles through a real Runtime: opening them, loading entries, unloading, and
 * reading them as packaged files under an Android profile. The fixture writes a props bundle and
 * one paint material to a temporary folder, then starts a runtime whose content root is that
 * folder. Asynchronous requests complete when the runtime steps, so a test starts a request, steps
 * one frame and then reads the result. Failures show up as null results together with a text in
 * the captured log, or in a failure string for local requests.
 */
#include <gtest/gtest.h>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/AssetBundleRequest.h"
#include "engine/bundles/BundleSystem.h"
#include "engine/bundles/LocalBundleRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Files.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A crate template whose renderer uses the bundle's own material, and a sign that uses a content asset.
const char* propsBundle = R"({"bundle": 1, "assets": {
    "wood.json": {"type": "Engine.Material", "fields": {"colour": "#8A6A42"}},
    "Crate.json": {"objects": [
        {"id": "r", "name": "Crate", "tag": "Props"},
        {"id": "l", "name": "Lid", "parent": "r", "position": [0, 1, 0],
         "components": [{"type": "Engine.MeshRenderer", "fields": {"material": {"asset": "wood.json"}}}]}]},
    "Sign.json": {"objects": [
        {"id": "r", "name": "Sign", "components": [{"type": "Engine.MeshRenderer", "fields": {"material": {"asset": "assets/paint.json"}}}]}]},
    "Pair.json": {"objects": [{"name": "A"}, {"name": "B"}]},
    "Broken.json": {"objects": [{"name": "X", "components": [{"type": "Engine.NoSuchThing"}]}]},
    "Loop.json": {"objects": [{"name": "L", "components": [{"type": "Engine.MeshRenderer", "fields": {"material": {"asset": "Loop.json"}}}]}]}
}})";

struct BundleTest : ::testing::Test {
    TestSupport::TempFolder folder;
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
    // Built from sink, so it must stay declared after it.
    Log::SinkHandle handle{sink};
    std::unique_ptr<Runtime> rt;

    void SetUp() override {
        Log::SetStderrEnabled(false);
        Write("streaming/props", propsBundle);
        Write("assets/paint.json", R"({"type": "Engine.Material", "fields": {"colour": "#FF0000"}})");
        RuntimeOptions o;
        o.loadProject = false;
        o.contentRoot = folder.Path().string();
        rt = std::make_unique<Runtime>(std::move(o));
        rt->CreateScene("main");
    }
    void TearDown() override {
        // The runtime ends while stderr logging is still off, so whatever it logs on the way down
        // stays out of the test output.
        rt.reset();
        Log::SetStderrEnabled(true);
    }
    // ASSERT needs a function returning void, and a failure leaves only this helper: the calling
    // test carries on.
    void Write(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(Files::WriteAtomic(folder / relative, text).Ok());
    }
    std::string Streaming(const std::string& name) { return (folder / "streaming" / name).string(); }
    // Null means either that the request was not done after one step or that it finished without a
    // bundle. The local variable matters, because a request nobody holds is dropped and its bundle
    // never opens.
    AssetBundle* Open(const std::string& name) {
        auto request = AssetBundle::LoadFromFileAsync(Streaming(name));
        rt->Step();
        return request->isDone() ? request->bundle() : nullptr;
    }
    // Works like Open, with one step and null for both kinds of failure. The request is released
    // on return, so callers that want to notice the asset's destruction wrap the pointer in a Ref.
    Asset* Load(AssetBundle& bundle, const std::string& name) {
        auto request = bundle.LoadAssetAsync(name);
        rt->Step();
        return request->isDone() ? request->asset() : nullptr;
    }
    // Needs rt, so it can only be called once SetUp has run.
    void UseAndroid() {
        DeviceProfile android;
        android.platform = DevicePlatform::Android;
        rt->device().ApplyProfile(android);
    }
};

TEST_F(BundleTest, OpenAndTemplateLoadCompleteOnALaterFrameWithTheBundlesOwnAssets) {
    auto open = AssetBundle::LoadFromFileAsync(Streaming("props"));
    // Starting a request does no visible work: until the next step it is not done and its bundle
    // is null.
    EXPECT_FALSE(open->isDone());
    EXPECT_EQ(open->bundle(), nullptr);
    rt->Step();
    ASSERT_TRUE(open->isDone());
    AssetBundle* bundle = open->bundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetName(), "props");
    EXPECT_TRUE(bundle->Contains(std::string("Crate") + AssetBundle::templateExtension));
    // Lookup ignores case, since the entry is written as Crate.json.
    EXPECT_TRUE(bundle->Contains("crate.JSON"));
    // The six entries include Pair, Broken and Loop, which cannot be built: names are listed from
    // the bundle's contents, not from what has loaded.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 6u);

    auto load = bundle->LoadAssetAsync("Crate.json");
    EXPECT_FALSE(load->isDone());
    rt->Step();
    ASSERT_TRUE(load->isDone());
    auto* crate = load->assetAs<Template>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetName(), "Crate");
    GameObject* root = crate->root();
    ASSERT_NE(root, nullptr);
    // A template's objects live in the storage scene. Only the copy made by Instantiate further
    // down enters the active scene.
    EXPECT_EQ(root->scene(), &rt->storageScene());
    EXPECT_EQ(root->tag(), "Props");
    auto* lid = root->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(lid->sharedMaterial.Get(), nullptr);
    // The colour is the one given for wood.json in the bundle, which proves that the lid's
    // reference was resolved there.
    EXPECT_EQ(lid->sharedMaterial->colour.ToHex(), "#8A6A42");

    // Outside the bundle, asset references mean content assets as anywhere else.
    auto* sign = dynamic_cast<Template*>(Load(*bundle, "Sign.json"));
    ASSERT_NE(sign, nullptr);
    auto* paint = sign->root()->GetComponent<MeshRenderer>()->sharedMaterial.Get();
    ASSERT_NE(paint, nullptr);
    // Comparing pointers shows that the sign shares the material held by the asset database and
    // did not get a second copy.
    EXPECT_EQ(paint, rt->assets().Load("assets/paint.json"));

    GameObject* copy = rt->Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), rt->activeScene());
    EXPECT_EQ(copy->tag(), "Props");
}

TEST_F(BundleTest, UnloadKeepsOrDestroysWhatWasLoaded) {
    AssetBundle* bundle = Open("props");
    ASSERT_NE(bundle, nullptr);
    Ref<Template> crate(dynamic_cast<Template*>(Load(*bundle, "Crate.json")));
    ASSERT_TRUE(crate);
    // LoadAsset answers at once, without a step.
    Ref<Asset> wood(bundle->LoadAsset("wood.json"));
    // A Ref tests false once its object is destroyed, which lets the test ask about the bundle
    // after Unload without touching the raw pointer.
    Ref<AssetBundle> handle(bundle);

    bundle->Unload(false);
    EXPECT_FALSE(handle);
    ASSERT_TRUE(crate);
    EXPECT_NE(crate->root(), nullptr);
    EXPECT_TRUE(wood);
    EXPECT_NE(rt->Instantiate(crate->root()), nullptr);

    // Opened again, the bundle hands back what is still loaded, then destroys it all.
    AssetBundle* again = Open("props");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Load(*again, "Crate.json"), crate.Get());
    // Taken before the unload, because afterwards crate is gone and can no longer be asked for its
    // root.
    Ref<GameObject> root(crate->root());
    again->Unload(true);
    EXPECT_FALSE(crate);
    EXPECT_FALSE(root);
    EXPECT_FALSE(wood);

    // After a destroying unload nothing may be reused, so the template and its material must both
    // be built anew.
    AssetBundle* third = Open("props");
    ASSERT_NE(third, nullptr);
    auto* rebuilt = dynamic_cast<Template*>(Load(*third, "Crate.json"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->root(), nullptr);
    EXPECT_NE(rebuilt->root()->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial.Get(),
              nullptr);
}

TEST_F(BundleTest, FilesThatAreNoBundleGiveADoneRequestWithoutOne) {
    Write("streaming/garbage", "{not json");
    Write("streaming/shapeless", R"({"bundle": 1, "objects": []})");
    Write("streaming/future", R"({"bundle": 9, "assets": {}})");
    Write("streaming/badentry", R"({"assets": {"x.json": 3}})");
    struct Case {
        const char* name;
        const char* logged;
    };
    // The file named missing is never written. badentry leaves out the format number and is still
    // faulted only for its entry, so that number is optional, while a 9 is refused.
    for (Case c : {Case{"missing", "Unable to open the bundle file"}, Case{"garbage", "not a bundle"},
                   Case{"shapeless", "needs an \"assets\" object"}, Case{"future", "unsupported bundle format 9"},
                   Case{"badentry", "'x.json' must be a JSON object"}}) {
        auto request = AssetBundle::LoadFromFileAsync(Streaming(c.name));
        rt->Step();
        EXPECT_TRUE(request->isDone()) << c.name;
        EXPECT_EQ(request->bundle(), nullptr) << c.name;
        EXPECT_TRUE(sink->Contains(LogLevel::Error, c.logged)) << c.name;
    }
}

TEST_F(BundleTest, ANameOpensOnceAndAnAbandonedOpenLeavesItFree) {
    // Nobody keeps this request, so the bundle is not opened behind the caller's back.
    AssetBundle::LoadFromFileAsync(Streaming("props"));
    rt->Step();
    EXPECT_EQ(rt->System<BundleSystem>().openCount(), 0);

    AssetBundle* first = Open("props");
    ASSERT_NE(first, nullptr);
    // The name is held by first, so a second open finishes without a bundle and logs why.
    EXPECT_EQ(Open("props"), nullptr);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "a bundle of that name is open already"));
    // The name becomes free even with the unload that keeps loaded assets.
    first->Unload(false);
    EXPECT_NE(Open("props"), nullptr);
}

TEST_F(BundleTest, EntriesThatDoNotBuildGiveNoAsset) {
    AssetBundle* bundle = Open("props");
    ASSERT_NE(bundle, nullptr);
    struct Case {
        const char* entry;
        LogLevel level;
        const char* logged;
    };
    // An absent entry is only a warning, while an entry that exists but cannot be built is an
    // error. Loop.json names itself as its renderer's material, so loading it would otherwise
    // recurse without end.
    for (Case c : {Case{"Nothing.json", LogLevel::Warning, "holds no asset 'Nothing.json'"},
                   Case{"Pair.json", LogLevel::Error, "exactly one root object"},
                   Case{"Broken.json", LogLevel::Error, "unknown component type 'Engine.NoSuchThing'"},
                   Case{"Loop.json", LogLevel::Error, "refers to itself"}}) {
        EXPECT_EQ(Load(*bundle, c.entry), nullptr) << c.entry;
        EXPECT_TRUE(sink->Contains(c.level, c.logged)) << c.entry;
    }
    // The error must name the entry as well as the unknown type.
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "Broken.json"));
    // Failed builds leave nothing behind in the storage scene.
    EXPECT_EQ(rt->storageScene().rootCount(), 0);

    // A load still pending when its bundle closes finishes without an asset.
    auto pending = bundle->LoadAssetAsync("Crate.json");
    bundle->Unload(false);
    rt->Step();
    EXPECT_TRUE(pending->isDone());
    EXPECT_EQ(pending->asset(), nullptr);
}

TEST_F(BundleTest, ClearingTheCacheSucceeds) {
    EXPECT_TRUE(AssetBundle::ClearCache());
    // Each test has its own runtime, so exactly one clear is counted.
    EXPECT_EQ(rt->System<BundleSystem>().cacheClears(), 1);
}

TEST_F(BundleTest, LocalRequestReadsPackagedBundlesWithItsErrorFlags) {
    UseAndroid();
    fs::create_directories(folder / "streaming" / "folder");
    Write("streaming/corrupt", "PK\x03\x04 not a bundle");
    // Holds the same valid bundle text as props but lies beside the content root, so its failure
    // can only come from the location. The temp folder's name is part of the file name, and the
    // test removes the file itself at the end.
    Write("../outside-" + folder.Path().filename().string(), propsBundle);
    struct Case {
        std::string path;
        bool networkError;
        bool httpError;
        long code;
        const char* failure;  // of the extraction, empty when it yields the bundle
    };
    std::string outside = (folder.Path().parent_path() / ("outside-" + folder.Path().filename().string())).string();
    // Transport and content fail separately. A missing file is a network error with code 0 and a
    // directory is an HTTP error with code 500, but the corrupt file arrives with code 200 and
    // fails only when GetContent tries to open it as a bundle.
    std::vector<Case> cases{
        {Streaming("props"), false, false, 200, ""},
        {Streaming("missing"), true, false, 0, "Cannot connect to destination host"},
        {outside, true, false, 0, "No packaged asset"},
        {Streaming("folder"), false, true, 500, "HTTP/1.1 500"},
        {Streaming("corrupt"), false, false, 200, "not a bundle"},
    };
    for (const Case& c : cases) {
        auto request = LocalBundleRequest::GetAssetBundle(c.path);
        std::string failure;
        // Asking before Send must give null and a reason, not wait or start the request.
        EXPECT_EQ(request->GetContent(failure), nullptr);
        EXPECT_NE(failure.find("has not finished"), std::string::npos) << c.path;
        request->Send();
        EXPECT_FALSE(request->isDone()) << c.path;
        rt->Step();
        ASSERT_TRUE(request->isDone()) << c.path;
        EXPECT_EQ(request->isNetworkError(), c.networkError) << c.path;
        EXPECT_EQ(request->isHttpError(), c.httpError) << c.path;
        EXPECT_EQ(request->responseCode(), c.code) << c.path;
        // Drops the text left by the early call above, so that what is checked below comes from
        // this GetContent.
        failure.clear();
        AssetBundle* bundle = request->GetContent(failure);
        if (std::string(c.failure).empty()) {
            ASSERT_NE(bundle, nullptr) << failure;
            EXPECT_EQ(bundle->GetName(), "props");
            // A second call returns the bundle already opened. Opening it again would fail, as its
            // name is taken.
            EXPECT_EQ(request->GetContent(failure), bundle);
            EXPECT_NE(Load(*bundle, "Crate.json"), nullptr);
            bundle->Unload(true);
        } else {
            EXPECT_EQ(bundle, nullptr) << c.path;
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.path << ": " << failure;
        }
    }
    fs::remove(outside);
}

}  // namespace
