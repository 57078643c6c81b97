// The delivery side mission as authored in the core and missions scenes: its targets deliver through their
// trigger events, its box falls clear of aircraft, its lines and its spawn points match the marker's places.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/OnTriggerEnterEvent.h"
#include "game/foundation/SaveData.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/SideMissionMarker.h"

namespace {

using Game::Systems::SideMissions::DeliveryAgency;

// Loads scenes 2 and 3 from the real content folder, steps two frames and searches the running
// world for the agency and the marker. The tests then read the references those scenes carry, so a
// failure points at authored data as well as at code. One test goes further and calls the targets'
// trigger events directly, with the outcome read back from SaveData. That save is shared static
// state, so it is cleared before the scenes load and again at the end of each test.
class SideMissionContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        Foundation::SaveData::Reset();
        rt->LoadScene(2);
        rt->LoadScene(3);
        rt->StepFrames(2);
        agency = DeliveryAgency::FindInstance();
        marker = Engine::FindObjectOfType<Game::Core::SideMissionMarker>(true);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use both
        // pointers without checking them again.
        ASSERT_NE(agency, nullptr);
        ASSERT_NE(marker, nullptr);
    }
    void TearDown() override {
        Foundation::SaveData::Reset();
        // The runtime goes before stderr logging returns, so whatever it logs while shutting down
        // stays off the test output.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    std::unique_ptr<Engine::Runtime> rt;
    DeliveryAgency* agency = nullptr;
    Game::Core::SideMissionMarker* marker = nullptr;
};

TEST_F(SideMissionContentTest, EachOfTheTenTargetsStoresItsOwnIndexWhenABoxEntersIt) {
    // The size check comes first because the loop below indexes the list up to targetCount.
    ASSERT_EQ(agency->deliveryMarkers.size(), static_cast<size_t>(DeliveryAgency::targetCount));
    Engine::GameObject* box = rt->CreateGameObject("Box");
    box->SetTag(DeliveryAgency::supplyBoxTag);
    auto* collider = box->AddComponent<Engine::BoxCollider>();
    for (int i = 0; i < DeliveryAgency::targetCount; ++i) {
        Engine::GameObject* target = agency->deliveryMarkers[static_cast<size_t>(i)].Get();
        ASSERT_NE(target, nullptr) << "target " << i;
        EXPECT_FALSE(target->activeSelf()) << "hidden until a side mission shows it";
        auto* trigger = target->GetComponent<Engine::Collider>();
        ASSERT_NE(trigger, nullptr) << "target " << i;
        EXPECT_TRUE(trigger->isTrigger);
        auto* onEnter = target->GetComponent<Foundation::OnTriggerEnterEvent>();
        ASSERT_NE(onEnter, nullptr) << "target " << i;
        // Targets start hidden, so without this the later check that a supplied target hides would
        // pass even if the event did nothing.
        target->SetActive(true);
        onEnter->OnTriggerEnter(collider);
        ASSERT_FALSE(Foundation::SaveData::instance()->deliveryAgency().empty()) << "target " << i;
        EXPECT_EQ(Foundation::SaveData::instance()->deliveryAgency().back(), i);
        EXPECT_FALSE(target->activeSelf()) << "a supplied target hides";
    }
    // The checks on the last entry show that each step stored its own index; this one shows that
    // all ten are still counted together at the end.
    EXPECT_EQ(DeliveryAgency::DeliveredCount(Foundation::SaveData::instance()->deliveryAgency()), 10);
}

TEST_F(SideMissionContentTest, TheBoxIsTaggedAndFallsClearOfAircraft) {
    Engine::GameObject* box = agency->supplyBox.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->CompareTag(DeliveryAgency::supplyBoxTag));
    EXPECT_NE(box->GetComponent<Engine::Rigidbody>(), nullptr);
    const Engine::ProjectSettings& project = rt->project();
    // Layers are looked up by name and tested as pairs with the box's own layer, so the test
    // depends on the project's collision matrix and not on layer numbers.
    for (const char* layer : {"Vehicle", "FatalOnWater", "FatalOnContact"})
        EXPECT_FALSE(project.LayersCollide(box->layer(), project.LayerByName(layer))) << layer;
    EXPECT_TRUE(project.LayersCollide(box->layer(), 0)) << "it lands on the ground";
}

TEST_F(SideMissionContentTest, NineLinesAndOneSpawnPointForEachPlaceOfTheMarker) {
    ASSERT_NE(agency->dialogs.Get(), nullptr);
    ASSERT_EQ(agency->dialogs->value().size(), 9u);
    for (const std::string& line : agency->dialogs->value()) EXPECT_FALSE(line.empty());
    EXPECT_GE(marker->locations.size(), 4u);
    ASSERT_EQ(agency->spawnLocations.size(), marker->locations.size());
    // Entry i of both lists belongs to the same place, which is why the sizes must match before
    // the loop. A reordering of just one list shows up here if it pairs a place with a spawn point
    // 100 or more away.
    for (size_t i = 0; i < marker->locations.size(); ++i) {
        ASSERT_TRUE(marker->locations[i] && agency->spawnLocations[i]) << "place " << i;
        const float apart = Engine::Vector3::Distance(marker->locations[i]->transform()->position(),
                                                      agency->spawnLocations[i]->transform()->position());
        EXPECT_LT(apart, 100) << "place " << i << ": its aircraft starts close by";
    }
    EXPECT_NE(agency->failScreen.Get(), nullptr);
    EXPECT_NE(agency->ui.Get(), nullptr);
    EXPECT_NE(agency->txt.Get(), nullptr);
    EXPECT_NE(agency->OnAircraftDisconnected.Get(), nullptr);
    EXPECT_NE(marker->progress.Get(), nullptr);
    EXPECT_NE(marker->aircraftSelection.Get(), nullptr);
}

}  // namespace
