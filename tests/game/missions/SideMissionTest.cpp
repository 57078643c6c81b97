// The delivery side mission and its marker on a small world built in code: the start, the dialogue chains, the
// deliveries, the end by leaving or by speeding up, the dropped box, the marker's moves and its offer, and what
// stored delivery indices count.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/StringArraySO.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/SideMissionMarker.h"
#include "game/missions/TypeWriter.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/GeneralInterface.h"
#include "tests/support/Controllable.h"
#include "tests/support/MarkerWorld.h"

namespace {

using Engine::Vector3;
using Game::Core::SideMissionMarker;
using Game::Systems::SideMissions::DeliveryAgency;

// The delivery agency with ten targets on a line along x (target i at x = 1000 i) and three spawn points, the
// cockpit's exit, drop-supply and speed-up widgets, the shell's dialogue line and drop pointer, the mission
// screen's speed-up pointer, the on-foot screen's side-mission widgets, the free-flight points, a side-mission
// marker with three places, a walking pilot, the main camera and a level flow that has entered the game.
class SideMissionTest : public TestSupport::MarkerWorld {
protected:
    // Builds the world by hand so that each distance and time the tests check follows from numbers
    // set here. StartAt puts an aircraft under control and starts the agency from the marker;
    // Deliver then calls the agency's trigger handler directly, and the results are read from the
    // stored indices, the widgets and the dialogue line. The supply-box tag is registered and the
    // lines are filled before the world is built, because the build uses both. SaveData is static
    // and shared with other tests, so it is cleared here and in the destructor.
    SideMissionTest() {
        rt->project().tags.insert(DeliveryAgency::supplyBoxTag);
        Foundation::SaveData::Reset();
        dialogs->_value = {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"};
        BuildWorld();
    }
    // The runtime belongs to a base class, so left alone it would be destroyed after this class's
    // members. Resetting it here tears the world down while the dialogue lines and the disconnect
    // channel still exist.
    ~SideMissionTest() override {
        Foundation::SaveData::Reset();
        // Before the lines and the channel the agency holds.
        rt.reset();
    }

    // Order matters: the globals must exist before the map icon is stored in them, and the on-foot
    // screen comes from BuildScreens. The pilot takes control last, when the agency and the marker
    // are already in place.
    void BuildWorld() {
        BuildGlobals();
        mapIcon = Hidden("Delivery Map Icon");
        globals->deliveryAgencyMapMarker = mapIcon;
        BuildLevel();
        BuildCamera({0, 500, -5000});
        BuildScreens();
        BuildFreePoints();
        BuildInput();
        BuildPilot({0, 0, 0});
        BuildAgency();
        BuildMarker();
        PilotTakesControl();
    }

    // Each screen is built hidden and activated only after its widgets are assigned, so that code
    // run on activation sees a complete screen. Widgets the mission is expected to show start
    // hidden, otherwise the tests could not tell that the mission showed them.
    void BuildScreens() {
        Engine::GameObject* cockpitObject = Hidden("Cockpit");
        cockpit = cockpitObject->AddComponent<Game::UI::AircraftControlInterface>();
        cockpit->_exitVehicle = Make("Exit Aircraft", cockpitObject);
        cockpit->_dropSupply = MakeButton("Drop Supply", cockpitObject);
        cockpit->_dropSupply->gameObject()->SetActive(false);
        Engine::GameObject* speedUp = Make("Speed Up", cockpitObject);
        cockpit->_speedUp = speedUp->AddComponent<Engine::Toggle>();
        speedUp->SetActive(false);
        cockpitObject->SetActive(true);

        Engine::GameObject* shellObject = Hidden("General Interface");
        shell = shellObject->AddComponent<Game::UI::GeneralInterface>();
        // The dialogue line is a child of this panel, so the line is visible only while the panel
        // is. The tests read the text and the panel's state separately, since the text outlives
        // the panel's hiding.
        commandPanel = Hidden("Command Panel", shellObject);
        Engine::GameObject* lineObject = Make("Command Line", commandPanel);
        line = lineObject->AddComponent<Engine::Text>();
        auto* writer = lineObject->AddComponent<Game::Core::TypeWriter>();
        writer->command = line;
        shell->commandLine = writer;
        shell->dropSupplyPointer = Hidden("Drop Supply Pointer", shellObject);
        shell->sideMissionPrompt = Hidden("Side Mission Prompt", shellObject);
        shellObject->SetActive(true);

        Engine::GameObject* screenObject = Hidden("Mission Interface");
        missionScreen = screenObject->AddComponent<Game::UI::MissionInterface>();
        missionScreen->speedUpPointer = Hidden("Speed Up Pointer", screenObject);
        screenObject->SetActive(true);

        // Creates onFoot, which the lines below hang the side-mission popup and menu on.
        BuildOnFoot();
        Engine::GameObject* popup = Hidden("Side Mission Popup", onFoot->_interface.Get());
        onFoot->sideMissionPopup = popup;
        onFoot->acceptSideMission = MakeButton("Accept Side Mission", popup);
        Engine::GameObject* brief = Hidden("Side Mission Menu", onFoot->gameObject());
        onFoot->sideMissionMenu = brief;
        onFoot->startSideMission = MakeButton("Start Side Mission", brief);
        onFoot->cancelSideMission = MakeButton("Cancel Side Mission", brief);
        onFoot->startSideMissionPlaceholder = Hidden("Placeholder", onFoot->gameObject());
    }

    void BuildAgency() {
        Engine::GameObject* go = Hidden("Delivery Agency");
        agency = go->AddComponent<DeliveryAgency>();
        for (int i = 0; i < DeliveryAgency::targetCount; ++i) {
            Engine::GameObject* target = Hidden("Target " + std::to_string(i));
            // The spacing of 1000 keeps a camera that is within 250 of one target well away from
            // the next.
            target->transform()->SetPosition({1000.0f * i, 0, 0});
            agency->deliveryMarkers.emplace_back(target);
        }
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* spawn = Make("Spawn " + std::to_string(i));
            // Spawn 0 is at x = -500 facing 0 degrees, spawn 1 at -1000 facing 90, spawn 2 at
            // -1500 facing 180. Position and heading both differ, so a wrong index fails either
            // check.
            spawn->transform()->SetPosition({-500.0f * (i + 1), 2, 300});
            spawn->transform()->SetEulerAngles({0, 90.0f * i, 0});
            agency->spawnLocations.emplace_back(spawn);
        }
        agency->ui = Hidden("Counter Panel");
        agency->txt = Label("Counter", agency->ui.Get());
        agency->dialogs = dialogs.get();
        agency->OnAircraftDisconnected = &disconnected;
        agency->failScreen = Hidden("Fail Screen");

        // The template waits under a hidden holder; its copies are active.
        Engine::GameObject* box = Make("Supply Box", Hidden("Templates"));
        box->SetTag(DeliveryAgency::supplyBoxTag);
        auto* body = box->AddComponent<Engine::Rigidbody>();
        // Without gravity and angular drag a dropped copy keeps the speed and spin it was given,
        // and the drop test can compare exact values some frames later.
        body->useGravity = false;
        body->angularDrag = 0;
        box->AddComponent<Engine::BoxCollider>();
        agency->supplyBox = box;
        go->SetActive(true);
    }

    void BuildMarker() {
        // Fills the point that the marker takes as its aircraftSelection just below.
        SelectionPoint("Side Mission Point");
        Engine::GameObject* go = Hidden("Side Mission Marker");
        marker = go->AddComponent<SideMissionMarker>();
        marker->aircraftSelection = point;
        marker->OnAircraftConnected = &connect;
        marker->OnControlObjectReceived = &control;
        // All three places lie exactly 100 from the origin, where the pilot starts, which sets up
        // the tie that the first place must win.
        const Vector3 places[] = {{100, 0, 0}, {0, 0, 100}, {-100, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* place = Make("Place " + std::to_string(i));
            place->transform()->SetPosition(places[i]);
            place->transform()->SetEulerAngles({0, 30.0f * i, 0});
            marker->locations.emplace_back(place);
        }
        Engine::GameObject* sign = Make("Sign", go);
        sign->AddComponent<Engine::RectTransform>();
        sign->AddComponent<Engine::Canvas>();
        marker->progress = Label("Progress", sign);
        go->SetActive(true);
    }

    // An aircraft at `at` moving at `velocity`, now controlled by the player.
    Engine::GameObject* FlyAircraft(Vector3 at, Vector3 velocity = {}, Vector3 euler = {}) {
        // The name carries the suffix of a copied object on purpose: the start test expects the
        // agency to report just "Cessna 172".
        Engine::GameObject* go = Hidden("Cessna 172 (copy)");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->useGravity = false;
        body->drag = 0;
        auto* controllable = go->AddComponent<TestSupport::Controllable>();
        go->AddComponent<Game::Control::AircraftInput>();
        go->SetActive(true);
        body->SetVelocity(velocity);
        // Control is handed over last, when the aircraft is active and already moving.
        // StartMission takes no aircraft as an argument, so a flight must be under control before
        // it is called.
        input->SetControlObject(controllable);
        return go;
    }

    // Replaces the whole stored list without going through the agency, so it can also hold
    // duplicates and indices that no delivery would write.
    void Store(std::vector<int> indices) { Foundation::SaveData::instance()->deliveryAgency() = std::move(indices); }
    const std::vector<int>& Stored() { return Foundation::SaveData::instance()->deliveryAgency(); }
    bool TargetShown(int i) { return agency->deliveryMarkers[static_cast<size_t>(i)]->activeSelf(); }
    // Made on first use and then shared by all deliveries of a test. The tag is what counts: the
    // agency ignores a collider whose object lacks it.
    Engine::Collider* BoxCollider() {
        if (boxCollider == nullptr) {
            Engine::GameObject* go = Make("Falling Box");
            go->SetTag(DeliveryAgency::supplyBoxTag);
            boxCollider = go->AddComponent<Engine::BoxCollider>();
        }
        return boxCollider;
    }
    // Calls the handler directly, with no physics contact and no falling box, so it works even on
    // a target that is already hidden.
    void Deliver(int i) { agency->OnSuppliesReachTarget(agency->deliveryMarkers[static_cast<size_t>(i)].Get(), BoxCollider()); }
    // Sets the marker's index by hand, because the agency picks the spawn point from it. No frame
    // runs before the start, so the marker cannot move to another place and overwrite the index.
    // The given aircraft position matters little, since the start moves the aircraft to the spawn
    // point.
    void StartAt(int place, Vector3 aircraftAt = {0, 2, 0}) {
        marker->index = place;
        aircraft = FlyAircraft(aircraftAt);
        agency->StartMission(marker);
    }

    // Owned by the fixture, while the agency is given only a plain pointer to it.
    std::unique_ptr<Foundation::StringArraySO> dialogs = std::make_unique<Foundation::StringArraySO>();
    Foundation::Events::EventChannel disconnected;
    Engine::GameObject* mapIcon = nullptr;
    Game::UI::AircraftControlInterface* cockpit = nullptr;
    Game::UI::GeneralInterface* shell = nullptr;
    Engine::GameObject* commandPanel = nullptr;
    Engine::Text* line = nullptr;
    Game::UI::MissionInterface* missionScreen = nullptr;
    SideMissionMarker* marker = nullptr;
    DeliveryAgency* agency = nullptr;
    Engine::GameObject* aircraft = nullptr;
    Engine::Collider* boxCollider = nullptr;
};

TEST_F(SideMissionTest, AStartShowsTheOpenTargetsAndPlacesTheAircraftAtTheMarkersSpawnPoint) {
    // Created before the start because the aircraft is expected to end up as its child.
    Engine::GameObject* planes = Make("Planes");
    Store({0, 2, 5, 7});
    StartAt(1);
    EXPECT_TRUE(agency->isActive);
    EXPECT_EQ(aircraft->transform()->parent(), planes->transform()) << "under the root the world shifts";
    EXPECT_EQ(globals->sideMissionAircraft.Get(), aircraft->GetComponent<Game::Control::AircraftInput>());
    EXPECT_EQ(agency->airplaneName, "Cessna 172");
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    EXPECT_TRUE(agency->ui->activeSelf());
    EXPECT_TRUE(cockpit->dropSupply()->gameObject()->activeSelf());
    EXPECT_TRUE(commandPanel->activeSelf());
    // Four of the ten are stored, so six must show. The count is a second check beside the one
    // made for each target.
    int shown = 0;
    for (int i = 0; i < DeliveryAgency::targetCount; ++i) {
        const bool open = i != 0 && i != 2 && i != 5 && i != 7;
        EXPECT_EQ(TargetShown(i), open) << "target " << i;
        shown += TargetShown(i) ? 1 : 0;
    }
    EXPECT_EQ(shown, 6);

    // Placement and counter are read after some frames have run. The aircraft has no gravity, drag
    // or speed, so it is still exactly at the spawn point by then.
    rt->StepSeconds(0.1);
    EXPECT_LT(Vector3::Distance(aircraft->transform()->position(), agency->spawnLocations[1]->transform()->position()), 1e-3f);
    EXPECT_NEAR(aircraft->transform()->eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(agency->txt->text, "4/10");
}

TEST_F(SideMissionTest, TheStartDialogueChainsDependOnWhetherAnythingWasSupplied) {
    struct Step {
        double at;
        const char* line;
    };
    struct Case {
        std::vector<int> stored;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {{0, 2, 5, 7},
         {{2.9, "line 0"}, {3.1, "line 1"}, {7.9, "line 1"}, {8.1, "line 3"}, {13.9, "line 3"}, {14.1, "line 4"},
          {19.9, "line 4"}, {20.1, "line 5"}, {30, "line 5"}}},
        {{}, {{2.9, "line 0"}, {3.1, "line 1"}, {30, "line 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.size()) + " supplied");
        Store(c.stored);
        // One agency runs both cases, so the index is put back before each start and not carried
        // over from the case before.
        agency->dialogIndex = -1;
        StartAt(0);
        // Far from every target: nothing is pointed out on the way.
        camera->SetPosition({0, 500, -5000});
        EXPECT_EQ(line->text, "line 0") << "at once";
        double now = 0;
        for (const Step& step : c.steps) {
            rt->StepSeconds(step.at - now);
            now = step.at;
            // The line hides after ten idle seconds; its text stays.
            EXPECT_EQ(line->text, step.line) << "at " << step.at << " s";
        }
        // Ends the running mission so that the next case starts from an inactive agency.
        agency->Exit();
    }
}

TEST_F(SideMissionTest, DeliveriesStoreEachTargetOnceAndIgnoreOtherCollidersAndStrayTargets) {
    Store({});
    StartAt(0);
    // Shown by hand, so that the rejected boxes can be seen to leave it alone and the first real
    // delivery to hide it.
    shell->dropSupplyPointer->SetActive(true);

    Engine::GameObject* plainObject = Make("Not A Box");
    // The target is a valid one and only the tag is missing, so the tag alone explains the
    // rejection.
    agency->OnSuppliesReachTarget(agency->deliveryMarkers[3].Get(), plainObject->AddComponent<Engine::BoxCollider>());
    EXPECT_TRUE(Stored().empty()) << "only supply boxes deliver";
    Engine::GameObject* stray = Make("Stray Target");
    agency->OnSuppliesReachTarget(stray, BoxCollider());
    EXPECT_TRUE(Stored().empty()) << "a target outside the list stores nothing";
    EXPECT_TRUE(stray->activeSelf());
    EXPECT_TRUE(shell->dropSupplyPointer->activeSelf());

    Deliver(3);
    EXPECT_EQ(Stored(), std::vector<int>{3});
    EXPECT_FALSE(TargetShown(3));
    EXPECT_FALSE(shell->dropSupplyPointer->activeSelf()) << "the first delivery hides the pointer";
    // The target is hidden by now and its index stored. The handler must check the list itself, or
    // the count of entries would grow with each extra box.
    Deliver(3);
    EXPECT_EQ(Stored(), std::vector<int>{3}) << "a second box on the same target";
    Deliver(6);
    EXPECT_EQ(Stored(), (std::vector<int>{3, 6}));
    rt->Step();
    EXPECT_EQ(agency->txt->text, "2/10");

    // The first delivery's lines: 3 after 5 s, then 4 after 5 more (1 came at 3 s, from the start).
    rt->StepSeconds(4.9);
    EXPECT_EQ(line->text, "line 1");
    rt->StepSeconds(0.2);
    EXPECT_EQ(line->text, "line 3");
    rt->StepSeconds(4.8);
    EXPECT_EQ(line->text, "line 3");
    rt->StepSeconds(0.2);
    EXPECT_EQ(line->text, "line 4");
}

TEST_F(SideMissionTest, BeforeTheFirstDeliveryATargetNearTheCameraIsPointedOut) {
    Store({});
    StartAt(0);
    // Target 3 stands at x = 3000, so the camera is 100 above and 200 beside it, about 224 away
    // and within the 250. The line changes in the very next frame, ahead of the line due at three
    // seconds.
    camera->SetPosition({3000, 100, 200});
    rt->Step();
    EXPECT_EQ(line->text, "line 2");
    EXPECT_TRUE(shell->dropSupplyPointer->activeSelf());
    // Halfway between targets 3 and 4, each about 510 away, so no target is in range.
    camera->SetPosition({3500, 100, 0});
    rt->Step();
    EXPECT_FALSE(shell->dropSupplyPointer->activeSelf()) << "no target within 250";
}

TEST_F(SideMissionTest, TheTenthDeliveryOffersTheSpeedUpWhichEndsTheSideMissionWithoutTheFailScreen) {
    Store({0, 1, 2, 3, 4, 5, 6, 7, 8});
    StartAt(2, {500, 300, 0});
    // The start's chain has its last change at 20 seconds. Waiting past it means that each later
    // line comes from the tenth delivery.
    rt->StepSeconds(21);
    ASSERT_EQ(line->text, "line 5");
    // The start moved the aircraft to spawn 2. Moving it off again matters at the end, where an
    // aircraft still near its spawn point would be removed.
    aircraft->transform()->SetPosition({500, 300, 0});
    Deliver(9);
    EXPECT_TRUE(cockpit->speedUp()->gameObject()->activeSelf());
    EXPECT_EQ(line->text, "line 6");
    rt->StepSeconds(3.9);
    EXPECT_EQ(line->text, "line 6");
    EXPECT_FALSE(missionScreen->speedUpPointer->activeSelf());
    EXPECT_FALSE(agency->done);
    rt->StepSeconds(0.2);
    EXPECT_EQ(line->text, "line 7");
    EXPECT_TRUE(missionScreen->speedUpPointer->activeSelf());
    EXPECT_TRUE(agency->done);
    rt->StepSeconds(2);
    EXPECT_EQ(line->text, "line 7") << "nothing more until the speed-up";

    // The toggle is turned on and the mode is then set directly, as the agency only needs the
    // resulting time scale and this leaves nothing to the toggle's own wiring.
    cockpit->speedUp()->SetIsOn(true);
    cockpit->SetSpeedUpMode(true);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 2);
    rt->Step();
    EXPECT_EQ(line->text, "line 8");
    EXPECT_FALSE(missionScreen->speedUpPointer->activeSelf());
    // Five seconds of game time: half of that at double speed.
    rt->StepSeconds(2.4);
    EXPECT_TRUE(agency->isActive);
    EXPECT_TRUE(rt->StepUntil([&] { return !agency->isActive; }, 12));
    EXPECT_FALSE(agency->failScreen->activeSelf());
    EXPECT_TRUE(marker->gameObject()->activeSelf()) << "shown again; it turns itself off at ten";
    EXPECT_FALSE(agency->ui->activeSelf());
    EXPECT_FALSE(cockpit->dropSupply()->gameObject()->activeSelf());
    for (int i = 0; i < DeliveryAgency::targetCount; ++i) EXPECT_FALSE(TargetShown(i));
    EXPECT_TRUE(aircraft != nullptr && globals->sideMissionAircraft) << "flown away from its spawn point: kept";
    // The marker checks the count in its own update, so it needs a frame after being shown before
    // it hides itself and the map icon.
    rt->Step();
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    EXPECT_FALSE(mapIcon->activeSelf());
}

TEST_F(SideMissionTest, LeavingEarlyShowsTheFailScreenAndRemovesAnAircraftLeftAtItsSpawnPoint) {
    struct Case {
        float awayFromSpawn;
        bool removed;
    };
    // The aircraft is removed at 0 and 9.9 from its spawn point and kept at 10.5, which places the
    // limit around 10.
    for (const Case c : {Case{0, true}, Case{9.9f, true}, Case{10.5f, false}}) {
        SCOPED_TRACE(std::to_string(c.awayFromSpawn) + " from the spawn point");
        Store({1, 4, 8});
        // The case before left the fail screen open, and without this the check below would pass
        // on that old state.
        agency->failScreen->SetActive(false);
        StartAt(1);
        rt->StepSeconds(0.1);
        aircraft->transform()->SetPosition(agency->spawnLocations[1]->transform()->position() + Vector3{c.awayFromSpawn, 0, 0});
        // The reference turns empty once the object is destroyed, while the plain aircraft pointer
        // would dangle. It is the only one to ask after the step.
        Engine::Ref<Engine::GameObject> flown = aircraft;
        disconnected.RaiseEvent();
        EXPECT_FALSE(agency->isActive);
        EXPECT_TRUE(agency->failScreen->activeSelf());
        EXPECT_TRUE(marker->gameObject()->activeSelf());
        EXPECT_TRUE(freePoints->activeSelf());
        EXPECT_FALSE(commandPanel->activeSelf());
        // Destruction completes with the frame, so whether the aircraft is gone can be asked only
        // after a step.
        rt->Step();
        EXPECT_EQ(!flown, c.removed);
        disconnected.RaiseEvent();
        EXPECT_FALSE(agency->isActive) << "unsubscribed: a later disconnect ends nothing";
    }
}

TEST_F(SideMissionTest, ABoxDropsBelowTheAircraftTurnedToItsHeadingWithItsPushAndASeededSpin) {
    Store({});
    StartAt(0, {0, 300, 0});
    struct Case {
        Vector3 velocity;
        Vector3 euler;
        // The expected speed of the box is 1.1 times that of the aircraft: 50 gives 55, 40 gives
        // 44, and a standing aircraft gives no push.
        float push;
    };
    // The first case turns the aircraft by 45 degrees, to check the heading without a push. The
    // last banks it by 30 degrees, so its own down is no longer the world's down and a box placed
    // straight below would fail.
    const Case cases[] = {{{0, 0, 0}, {0, 45, 0}, 0}, {{0, 0, 50}, {0, 0, 0}, 55}, {{0, 0, 40}, {0, 0, 30}, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.velocity.z));
        aircraft->transform()->SetEulerAngles(c.euler);
        auto* flying = aircraft->GetComponent<Engine::Rigidbody>();
        flying->SetVelocity(c.velocity);
        rt->random().Seed(7);
        agency->DropSupply();
        // A dropped box becomes the agency's last child, which is how the test finds it without a
        // return value.
        auto* box = agency->transform()->GetChild(agency->transform()->childCount() - 1);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->gameObject()->CompareTag(DeliveryAgency::supplyBoxTag));
        // The box starts one unit along the aircraft's own down direction, not the world's.
        EXPECT_LT(Vector3::Distance(box->position(), aircraft->transform()->position() - aircraft->transform()->up()), 1e-3f);
        EXPECT_LT(Vector3::Angle(box->up(), aircraft->transform()->up()), 0.01f);
        EXPECT_LT(Vector3::Angle(box->forward(), aircraft->transform()->forward()), 0.01f);
        auto* body = box->gameObject()->GetComponent<Engine::Rigidbody>();
        const Vector3 spin = body->angularVelocity();
        // Each axis takes a whole number from -4 to 3, so the range is not symmetric around zero.
        for (float w : {spin.x, spin.y, spin.z}) {
            EXPECT_EQ(w, std::round(w));
            EXPECT_GE(w, -4);
            EXPECT_LE(w, 3);
        }
        // Stopping the aircraft before any frame runs shows that the push was fixed at the moment
        // of the drop. A push read from the aircraft later would come out as zero.
        flying->SetVelocity({});
        rt->StepFrames(3);
        EXPECT_NEAR(body->velocity().Magnitude(), c.push, 1e-3f);
        // A zero velocity has no direction, so the angle is compared only when there was a push.
        if (c.push > 0) {
            EXPECT_LT(Vector3::Angle(body->velocity(), aircraft->transform()->forward()), 0.01f);
        }
        // The old box must be gone before the next drop, so that boxes do not pile up in the world
        // and touch each other.
        Engine::Object::Destroy(box->gameObject());
        rt->Step();

        rt->random().Seed(7);
        // The aircraft now stands still, while the first drop was made at the case's speed. Equal
        // spins therefore depend on the seed alone and not on the flight.
        agency->DropSupply();
        auto* again = agency->transform()->GetChild(agency->transform()->childCount() - 1);
        const Vector3 spinAgain = again->gameObject()->GetComponent<Engine::Rigidbody>()->angularVelocity();
        EXPECT_EQ(Vector3::Distance(spin, spinAgain), 0) << "the same seed, the same spin";
        Engine::Object::Destroy(again->gameObject());
        rt->Step();
    }
}

TEST_F(SideMissionTest, TheMarkerMovesAtMostOnceASecondToTheNearestPlaceTheFirstOfEquals) {
    Store({2, 3, 4, 5, 6});
    // Just over a second, so that at least one of the marker's once-a-second checks has run.
    rt->StepSeconds(1.1);
    EXPECT_EQ(marker->index, 0) << "the pilot stands 100 from each place: the first";
    EXPECT_EQ(marker->transform()->position(), (Vector3{100, 0, 0}));
    // The selection point is moved along with the marker, so the aircraft choice opens at the
    // place where the pilot stands.
    EXPECT_EQ(point->transform()->position(), (Vector3{100, 0, 0}));
    EXPECT_EQ(marker->progress->text, "5/10");

    // Place 2 is now 10 away, place 1 about 135 and place 0 is 190, so the next check has a clear
    // winner.
    pilot->transform()->SetPosition({-90, 0, 0});
    // This ends at 1.6 seconds in all, between two checks, and the next wait at 2.2, after the
    // second.
    rt->StepSeconds(0.5);
    EXPECT_EQ(marker->index, 0) << "not again within the second";
    rt->StepSeconds(0.6);
    EXPECT_EQ(marker->index, 2);
    EXPECT_EQ(marker->transform()->position(), (Vector3{-100, 0, 0}));
    // Place 2 is turned 2 times 30 degrees, and the point takes on that heading as well as the
    // position.
    EXPECT_NEAR(point->transform()->eulerAngles().y, 60, 1e-3f);
}

TEST_F(SideMissionTest, EnteringTheMarkerOffersTheSideMissionAfterMissionSixAndAHintBefore) {
    // The pilot's own controller is the collider that enters, as the marker reacts to the player.
    Engine::Collider* walker = pilot->GetComponent<Engine::CharacterController>();
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "mission 6 done" : "mission 6 not done");
        // The mission records are emptied in each round, so the locked case really has no entry
        // for mission 6.
        Foundation::SaveData::instance()->missions() = {};
        if (opened) Foundation::SaveData::instance()->missions().Add(6, 2);
        // The locked round comes first and leaves this hint open. It is hidden again so that the
        // second round proves it stays away.
        shell->sideMissionPrompt->SetActive(false);
        marker->OnTriggerEnter(walker);
        EXPECT_TRUE(marker->isPlayerInProximity);
        EXPECT_EQ(onFoot->sideMissionPopup->activeSelf(), opened);
        EXPECT_EQ(shell->sideMissionPrompt->activeSelf(), !opened);
        // The map icon follows in the marker's update and not in the trigger call, so it needs a
        // frame.
        rt->Step();
        EXPECT_EQ(mapIcon->activeSelf(), opened);
        marker->OnTriggerExit(walker);
        EXPECT_FALSE(marker->isPlayerInProximity);
        EXPECT_FALSE(onFoot->sideMissionPopup->activeSelf());
    }
}

TEST_F(SideMissionTest, AcceptOpensTheOwnPointAndABoardedAircraftBringsTheBrief) {
    // Without a record for mission 6 entering would show only the hint, and the accept button's
    // popup would stay closed.
    Foundation::SaveData::instance()->missions().Add(6, 3);
    marker->OnTriggerEnter(pilot->GetComponent<Engine::CharacterController>());
    onFoot->acceptSideMission->Press();
    EXPECT_EQ(missionScreen->ingameState, Game::UI::MissionInterface::INGAME_STATE::SIDE_MISSION);
    EXPECT_TRUE(marker->isSideMissionTriggered);
    EXPECT_TRUE(point->isEnabled);
    EXPECT_FALSE(freePoints->activeSelf());
    EXPECT_FALSE(onFoot->sideMissionPopup->activeSelf());
    // Accepting is what installs this callback; the check stops the test before an empty one is
    // called.
    ASSERT_TRUE(point->OnExit);
    point->OnExit();
    EXPECT_TRUE(freePoints->activeSelf()) << "the selection screen's back button";

    // Stands in for boarding. Since accepting set isSideMissionTriggered, the event now brings up
    // the brief.
    connect.RaiseEvent();
    EXPECT_TRUE(onFoot->sideMissionMenu->activeSelf());
    EXPECT_TRUE(onFoot->startSideMission->gameObject()->activeSelf());
    EXPECT_TRUE(onFoot->cancelSideMission->gameObject()->activeSelf());
    // The start button hands over to the agency, which needs an aircraft under control, so one is
    // flown in before the press.
    aircraft = FlyAircraft({3, 2, 3});
    onFoot->startSideMission->Press();
    EXPECT_TRUE(agency->isActive);
    EXPECT_FALSE(marker->isSideMissionTriggered);
    EXPECT_FALSE(onFoot->sideMissionMenu->activeSelf());
    EXPECT_FALSE(marker->gameObject()->activeSelf());
}

TEST_F(SideMissionTest, OnlyDistinctStoredIndicesWithinTheTenCountAndTheStoredListStaysAsItIs) {
    struct Case {
        std::vector<int> stored;
        int count;
    };
    // In the second case 3 counts once, 42 and -1 lie outside 0 to 9 and 5 counts, which gives 2.
    // The third has ten entries with 8 twice, so 9. The last has eleven, of which 10 is out of
    // range, so the count is 10.
    const Case cases[] = {
        {{}, 0},
        {{3, 3, 42, -1, 5}, 2},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 8}, 9},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " counted");
        EXPECT_EQ(DeliveryAgency::DeliveredCount(c.stored), c.count);
        EXPECT_EQ(DeliveryAgency::Progress(c.stored), std::to_string(c.count) + "/10");
    }

    Store({3, 3, 42, -1, 5});
    StartAt(0);
    // Only 3 and 5 are hidden. The stray 42 and -1 must be skipped and not used to index the ten
    // targets.
    for (int i = 0; i < DeliveryAgency::targetCount; ++i) EXPECT_EQ(TargetShown(i), i != 3 && i != 5) << "target " << i;
    rt->Step();
    EXPECT_EQ(agency->txt->text, "2/10");
    Deliver(4);
    // A delivery only appends: the duplicate and the stray values stay in place and in order.
    EXPECT_EQ(Stored(), (std::vector<int>{3, 3, 42, -1, 5, 4}));
    agency->Exit();

    // Ten entries but nine targets: the speed-up stays locked.
    Store({0, 1, 2, 3, 4, 5, 6, 7, 8, 8});
    // Set without notifying, so that the direct call below is the only request for the speed-up. A
    // refusal must also turn the toggle back off, or the widget would show a mode that is not
    // running.
    cockpit->speedUp()->SetIsOnWithoutNotify(true);
    cockpit->SetSpeedUpMode(true);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1);
    EXPECT_FALSE(cockpit->speedUp()->isOn());
    // The wait covers one of the marker's checks, which would have hidden it if the number of
    // entries counted. The same wait after storing all ten distinct indices does hide it.
    rt->StepSeconds(1.1);
    EXPECT_TRUE(marker->gameObject()->activeSelf()) << "nine counted: the marker stays";
    Store({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    rt->StepSeconds(1.1);
    EXPECT_FALSE(marker->gameObject()->activeSelf());
}

}  // namespace
