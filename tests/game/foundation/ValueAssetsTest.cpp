/*
 * Checks the value assets and event channels, then the aircraft catalogue, which is a value asset
 * too. The first fixture runs on the shipped content; its channel tests create a scene, attach
 * Listener components and look at which calls arrive and in what order. The second fixture writes
 * small catalogues to a temporary folder, loads them through a fresh runtime and reads the outcome
 * from the returned asset, the captured log and the last load error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/foundation/AircraftArraySO.h"
#include "game/foundation/BoolEventChannel.h"
#include "game/foundation/FloatSO.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/IntSO.h"
#include "game/foundation/StringArraySO.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes one line per call, so a test sees the order of notifications as well as their number. log
// must be set before the first notification, as the handlers use it unchecked.
struct Listener : Engine::Component {
    std::vector<std::string>* log = nullptr;
    void OnUntyped() { log->push_back("untyped"); }
    void OnTyped(bool v) { log->push_back(v ? "typed:true" : "typed:false"); }
};

struct ValueAssetsTest : ::testing::Test {
    // The runtime is a member and takes its options at construction, so a lambda called on the
    // spot builds them. No project is loaded; tests that need objects create a scene themselves.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        return o;
    }()};
    std::vector<std::string> log;
};

TEST_F(ValueAssetsTest, EveryAssignmentNotifiesAndNoListenerIsFine) {
    Foundation::IntSO value;
    value.SetValue(4);
    EXPECT_EQ(value.value(), 4);
    int calls = 0;
    value.OnValueChanged.Subscribe([&] { ++calls; });
    // Setting the 4 it already holds still counts as an assignment. The SetValue before the
    // subscription is not replayed, so the total is 2.
    value.SetValue(4);
    value.SetValue(5);
    EXPECT_EQ(calls, 2);
}

TEST_F(ValueAssetsTest, EveryValueAssetOffersSetValueToSceneBindings) {
    for (const char* type : {"Foundation.IntSO", "Foundation.FloatSO", "Foundation.BoolSO", "Foundation.IntArraySO",
                             "Foundation.FloatArraySO", "Foundation.StringArraySO", "Foundation.Data.AircraftArraySO"}) {
        // Looked up by registered name, so a type that is renamed or not registered fails here.
        // The one argument is the new value.
        const Engine::TypeInfo* info = Engine::TypeRegistry::Global().Find(type);
        ASSERT_NE(info, nullptr) << type;
        const Engine::OperationInfo* op = info->FindOperation("SetValue");
        ASSERT_NE(op, nullptr) << type;
        EXPECT_EQ(op->arity, 1) << type;
    }
}

TEST_F(ValueAssetsTest, StringArrayCallbackIsAPlainField) {
    Foundation::StringArraySO texts;
    texts.SetValue({"a"});
    int calls = 0;
    // Assigned and not subscribed, so the field holds one callback and a later assignment would
    // replace it. The first SetValue ran while it was empty, hence one call and not two.
    texts.OnValueChanged = [&] { ++calls; };
    texts.SetValue({"a", "b"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(texts.value().size(), 2u);
}

TEST_F(ValueAssetsTest, TypedChannelCallsTypedThenUntypedAndClearSilencesOnlyUntyped) {
    rt.CreateScene("s");
    auto* l = rt.CreateGameObject("l")->AddComponent<Listener>();
    l->log = &log;
    Foundation::Events::BoolEventChannel channel;
    channel.RaiseEvent(true);  // nobody listens: nothing happens
    // The typed channel declares its own OnNotify, which hides the inherited one, so the untyped
    // event needs the qualified name. It is subscribed first but heard last: RaiseEvent sets the
    // order, not the subscriptions.
    channel.EventChannel::OnNotify.Subscribe(l, &Listener::OnUntyped);
    channel.OnNotify.Subscribe(l, &Listener::OnTyped);
    channel.RaiseEvent(true);
    EXPECT_EQ(log, (std::vector<std::string>{"typed:true", "untyped"}));
    log.clear();
    channel.Clear();
    channel.RaiseEvent(false);
    EXPECT_EQ(log, (std::vector<std::string>{"typed:false"}));
}

TEST_F(ValueAssetsTest, ControlChannelPassesTheControllableAndSkipsDeadListeners) {
    rt.CreateScene("s");
    Foundation::Events::IControllableEventChannel channel;
    // The address 1 is a marker that is compared but never dereferenced. It tells a call with null
    // apart from no call at all.
    Game::Control::IControllable* seen = reinterpret_cast<Game::Control::IControllable*>(1);
    auto* owner = rt.CreateGameObject("owner")->AddComponent<Listener>();
    // Passing owner ties the subscription to that component's life: once it is destroyed, a raise
    // leaves the marker untouched and no listener remains.
    channel.OnNotify.Subscribe(owner, [&](Game::Control::IControllable* c) { seen = c; });
    channel.RaiseEvent(nullptr);
    EXPECT_EQ(seen, nullptr);
    seen = reinterpret_cast<Game::Control::IControllable*>(1);
    Engine::Object::DestroyImmediate(owner->gameObject());
    channel.RaiseEvent(nullptr);
    EXPECT_EQ(seen, reinterpret_cast<Game::Control::IControllable*>(1));
    EXPECT_FALSE(channel.OnNotify.HasListeners());
}

TEST_F(ValueAssetsTest, CatalogueLoadsFromContentWithTheFirstAircraft) {
    auto* catalogue = rt.assets().Load<Foundation::Data::AircraftArraySO>("assets/catalogue.json");
    ASSERT_NE(catalogue, nullptr);
    const Foundation::Data::Aircraft* cessna = catalogue->Find("Cessna 172");
    ASSERT_NE(cessna, nullptr);
    EXPECT_EQ(cessna->aircraftCategory, Game::UI::AircraftCategory::ShortHaul);
    EXPECT_EQ(rt.assets().Load("assets/catalogue.json"), catalogue);  // one shared instance per path
}

}  // namespace

namespace {

// A catalogue written to a content folder of its own: one template, entries as given.
struct CatalogueFileTest : ::testing::Test {
    // Declared first and so destroyed last, after the runtime that reads from it.
    TestSupport::TempFolder folder;
    std::unique_ptr<Engine::Runtime> rt;
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle sinkHandle{sink};

    CatalogueFileTest() { Engine::Log::SetStderrEnabled(false); }
    ~CatalogueFileTest() override { Engine::Log::SetStderrEnabled(true); }

    // Writes the template and the catalogue, starts a runtime on that folder and returns the
    // asset, or null when the load fails. entries is pasted as it stands into the _value array, so
    // the caller supplies the commas between objects.
    Foundation::Data::AircraftArraySO* Load(const std::string& entries) {
        std::filesystem::create_directories(folder / "templates");
        // The stream is a temporary that closes at the end of the statement, so each file is
        // complete before the runtime opens it.
        std::ofstream(folder / "templates/Trainer.json")
            << R"({"objects": [{"id": "a", "name": "Trainer", "components": [{"type": "Engine.SphereCollider"}]}]})";
        std::ofstream(folder / "catalogue.json")
            << R"({"type": "Foundation.Data.AircraftArraySO", "fields": {"_value": [)" << entries << "]}}";
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.contentRoot = folder.Path().string();
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        return rt->assets().Load<Foundation::Data::AircraftArraySO>("catalogue.json");
    }
};

// One JSON member without braces or a trailing comma, to go last in an entry. Path and component
// type match the template that Load writes.
constexpr const char* kTemplate = R"("aircraft": {"asset": "templates/Trainer.json", "type": "Engine.SphereCollider"})";

TEST_F(CatalogueFileTest, EntriesWithoutTemplateOrPictureAreReportedAndSkippedInPlace) {
    auto* catalogue = Load(std::string(R"({"name": "A", "image": "a.png", )") + kTemplate + "}," +
                           R"({"name": "No Template", "image": "b.png"},)" +
                           R"({"name": "No Picture", )" + kTemplate + "}," +
                           R"({"name": "D", "image": "d.png", )" + kTemplate + "}");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "catalogue.json: catalogue entry 1 'No Template' has no template"));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "catalogue.json: catalogue entry 2 'No Picture' has no picture"));
    // Skipped entries keep their index: 1 and 2 read as null, and D stays at 3 instead of moving
    // up to 1. Index 4, one past the end, and -1 give null as well.
    const char* expected[] = {"A", nullptr, nullptr, "D", nullptr};
    for (int i = 0; i < 5; ++i) {
        const Foundation::Data::Aircraft* entry = catalogue->At(i);
        if (expected[i] == nullptr) {
            EXPECT_EQ(entry, nullptr) << i;
            continue;
        }
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->name, expected[i]);
    }
    EXPECT_EQ(catalogue->At(-1), nullptr);
}

TEST_F(CatalogueFileTest, TwoEntriesWithOneNameFailTheLoad) {
    auto* catalogue = Load(std::string(R"({"name": "A", "image": "a.png", )") + kTemplate + "}," +
                           R"({"name": "A", "image": "b.png", )" + kTemplate + "}");
    // A repeated name rejects the whole catalogue, whereas a missing template or picture costs
    // just that entry. The reason is left in LastError.
    EXPECT_EQ(catalogue, nullptr);
    EXPECT_NE(rt->assets().LastError().find("catalogue.json: two catalogue entries are named 'A'"), std::string::npos)
        << rt->assets().LastError();
}

}  // namespace
