/*
 * Runs a mission marker through its life inside a small simulated world: showing its sign by
 * camera distance, offering a mission, opening aircraft selection, then ending in a cancelled
 * walk, a cancelled brief or a started mission. The fixture builds the world and wires the user
 * interface by hand, and the tests act as the player by calling trigger callbacks, pressing
 * buttons and raising the connect and control events directly. Because the marker reacts to some
 * changes during a frame, the runtime has to be stepped between such an action and its check. The
 * marker, its selection point, the on-foot screen and the save data are the state that the steps
 * share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/Environment.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/MissionMarker.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "tests/support/MarkerWorld.h"

namespace {

using Engine::Vector3;
using Game::Core::MissionMarker;
using Game::UI::MissionInterface;
using State = Game::UI::MissionInterface::INGAME_STATE;

// One marker standing at the origin with its sign, its own (empty) selection point, the free-flight points'
// parent, the on-foot screen with popup, first-mission prompt and brief, a walking pilot in control, the
// main camera and a level flow that has entered the game.
class MissionMarkerTest : public TestSupport::MarkerWorld {
protected:
    MissionMarkerTest() { BuildWorld(); }
    // A derived class's members are destroyed before those of its base, so without the explicit
    // reset the mission record would be freed while the runtime and its marker still existed.
    ~MissionMarkerTest() override {
        // Before the record the marker holds.
        rt.reset();
    }

    // A fresh runtime with an empty save: what a new start of the game sees.
    void NewRun() {
        // The old marker goes away with the old runtime, so the pointer is cleared first. It stays
        // null until AddMarker is called again, and helpers such as Sign() must not be used before
        // then.
        marker = nullptr;
        NewRuntime();
        BuildWorld();
    }

    // Order matters here: BuildOnFoot comes before anything is attached under the on-foot screen,
    // and the pilot is built before it takes control. NewRun repeats the whole sequence, so
    // nothing in it may rely on objects from an earlier run.
    void BuildWorld() {
        BuildGlobals();
        BuildLevel();
        BuildCamera({0, 3, -20});

        environment = Make("S_Environment");
        environment->AddComponent<Game::Core::Environment>();

        BuildOnFoot();
        onFoot->selectAircraft = MakeButton("Select Aircraft", onFoot->_interface.Get());
        // Hidden from the start, so a test that finds this button showing knows that something in
        // the offer flow revealed it.
        onFoot->selectAircraft->gameObject()->SetActive(false);
        Engine::GameObject* popup = Make("Mission Popup", onFoot->_interface.Get());
        onFoot->missionPopup = popup;
        onFoot->missionName = Label("Name", popup);
        onFoot->missionDescription = Label("Description", popup);
        onFoot->acceptMission = MakeButton("Accept Mission", popup);
        // Closed after its children are attached. PopupShown() reads this object's own active
        // flag, so it is false until an offer opens the popup.
        popup->SetActive(false);
        Engine::GameObject* prompt = Make("First Mission Prompt", onFoot->_interface.Get());
        onFoot->firstMissionPrompt = prompt;
        onFoot->accept = MakeButton("Accept", prompt);
        onFoot->decline = MakeButton("Decline", prompt);
        prompt->SetActive(false);
        Engine::GameObject* brief = Make("Mission Menu", onFoot->gameObject());
        onFoot->missionMenu = brief;
        onFoot->missionNameM = Label("Name", brief);
        onFoot->missionDescriptionM = Label("Description", brief);
        onFoot->star1 = Label("Star 1", brief);
        onFoot->star2 = Label("Star 2", brief);
        onFoot->star3 = Label("Star 3", brief);
        onFoot->startMission = MakeButton("Start Mission", brief);
        onFoot->cancelMission = MakeButton("Cancel Mission", brief);
        brief->SetActive(false);

        BuildFreePoints();
        BuildInput();
        BuildPilot({30, 0, 30});
        PilotTakesControl();
    }

    // The marker of mission `id` at the origin; its sign and point are children of the scene root.
    MissionMarker* AddMarker(int id, Vector3 at = {0, 0, 0}) {
        // Replaces the record owned by the fixture, which frees the previous one. Call this once
        // per run: a second call would leave the earlier marker pointing at a deleted record,
        // whereas NewRun discards that marker first.
        record = std::make_unique<Game::Core::MissionData>();
        record->_id = id;
        record->_missionName = "Mission " + std::to_string(id);
        record->_description = "About mission " + std::to_string(id);
        record->_secondStar = "Checklist";
        record->_thirdStar = "Timer";
        // This position and rotation are what the start test expects the mission aircraft to take
        // on, after the world offset has been added to the position.
        record->_playerPosition = {5, 3, -400};
        record->_playerRotation = {0, 90, 0};

        SelectionPoint("Mission Point");

        Engine::GameObject* go = Make("Mission Marker " + std::to_string(id));
        // The object stays inactive while its references are filled in and is switched on at the
        // end, so the marker does not begin running with a missing record, point or sign.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        marker = go->AddComponent<MissionMarker>();
        marker->missionData = record.get();
        marker->aircraftSelection = point;
        marker->OnAircraftConnected = &connect;
        marker->OnControlObjectReceived = &control;
        Engine::GameObject* sign = Make("Sign", go);
        marker->canvas = sign;
        marker->missionName = Label("Title", sign);
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* star = Make("Star " + std::to_string(i + 1), sign);
            // All three icons start hidden, so each one a test finds active was turned on by the
            // marker.
            star->SetActive(false);
            marker->stars.emplace_back(star);
        }
        go->SetActive(true);
        // One frame lets the marker do its first work, so callers can check the title and stars as
        // soon as this returns.
        rt->Step();
        return marker;
    }

    // Tests hand this collider straight to OnTriggerEnter and OnTriggerExit. The pilot stands at
    // {30, 0, 30} and need not really walk into the marker's volume.
    Engine::Collider* PilotCollider() { return pilot->GetComponent<Engine::CharacterController>(); }
    Engine::GameObject* Sign() { return marker->canvas.Get(); }
    bool PopupShown() { return onFoot->missionPopup->activeSelf(); }
    Game::Control::IControllable* Controlled() { return Game::Input::InputSystem::Instance()->controlObject(); }
    // Runs frames of 1/60 s, for changes that need more than one update to settle, such as the
    // marker noticing that a walk has ended.
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) rt->Step(1.0 / 60);
    }
    // A parked aircraft standing on the point, as if the pilot had chosen it there.
    Game::Control::AircraftInput* ChosenAircraft() {
        // Assigning the aircraft to the point directly skips the selection screen's own steps, so
        // tests close that screen themselves before the walk or boarding begins.
        Engine::GameObject* go = Make("Chosen Aircraft");
        go->transform()->SetPosition({8, 0, 8});
        auto* aircraft = go->AddComponent<Game::Control::AircraftInput>();
        point->aircraft = go;
        return aircraft;
    }

    std::unique_ptr<Game::Core::MissionData> record;
    Engine::GameObject* environment = nullptr;
    MissionMarker* marker = nullptr;
};

// Each tier is probed just inside and just outside its limit. For tier 1, 223.5 squared is
// 49952.25, under 50000, while 223.7 squared is 50041.69, over it. Tiers 0 and 4 have no limit of
// their own and keep the sign hidden even at distance 1.
TEST_F(MissionMarkerTest, TheSignShowsWithinTheTiersDistanceAndTurnsItsFrontToTheCamera) {
    struct Case {
        int tier;
        float distance;
        bool shown;
    };
    // Squared limits 50000, 75000 and 150000: about 223.61, 273.86 and 387.30.
    const Case cases[] = {
        {1, 223.5f, true}, {1, 223.7f, false}, {2, 273.8f, true}, {2, 273.9f, false},
        {3, 387.2f, true}, {3, 387.4f, false}, {0, 1, false},      {4, 1, false},
    };
    AddMarker(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("tier " + std::to_string(c.tier) + " at " + std::to_string(c.distance));
        Foundation::SaveData::instance()->SetGraphicsTier(c.tier);
        // Start from the other state, so each case has to change it.
        if (c.shown) marker->DisableCanvas();
        else marker->EnableCanvas();
        // The factors 0.6 and 0.8 form a unit vector, since 0.36 + 0.64 = 1, so the camera ends up
        // exactly the case's distance from the marker at the origin.
        camera->SetPosition({c.distance * 0.6f, 0, -c.distance * 0.8f});
        rt->Step();
        EXPECT_EQ(Sign()->activeSelf(), c.shown);
        // The flag and the sign object must agree, because a flag left behind would make the
        // marker misjudge whether it still has to switch the sign.
        EXPECT_EQ(marker->canvasEnabled, c.shown);
    }
    // Near: the marker's back points at the camera (flattened), so the sign's front faces it.
    Foundation::SaveData::instance()->SetGraphicsTier(2);
    // The squared distance is 900 + 1600 + 900 = 3400, well inside tier 2, so the sign returns
    // after the last case hid it. The height of 40 would tilt the marker if the direction were not
    // flattened, which the check on forward.y catches.
    camera->SetPosition({30, 40, 30});
    rt->Step();
    Vector3 forward = marker->transform()->forward();
    EXPECT_NEAR(forward.y, 0, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(forward, Vector3{-1, 0, -1}), 0, 0.01f);
}

// A missing entry and a stored best of 0 are separate cases with the same result, no stars. Values
// outside the range are clamped: 7 shows three stars and -2 shows none.
TEST_F(MissionMarkerTest, TheSignReadsTheNumberAndNameWithTheStoredBestClampedToItsIcons) {
    struct Case {
        bool stored;
        int best;
        int shown;
    };
    const Case cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 2, 2}, {true, 3, 3}, {true, 7, 3}, {true, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.best));
        NewRun();
        // Saved before the marker is created, because the single frame inside AddMarker is all the
        // time the marker gets to pick up the stored best.
        if (c.stored) Foundation::SaveData::instance()->missions().Add(12, c.best);
        AddMarker(12);
        EXPECT_EQ(marker->missionName->text, "#12 Mission 12");
        int active = 0;
        // The count alone would accept any two icons for a best of 2. Together with the loop below
        // it means that stars 0 and 1 are on and star 2 is off.
        for (auto& star : marker->stars) active += star->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, c.shown);
        for (int i = 0; i < c.shown; ++i) EXPECT_TRUE(marker->stars[i]->activeSelf()) << "the first ones show";
    }
}

// Follows one offer through popup, acceptance, selection, walk and cancellation, and then accepts
// it again. The second acceptance shows that the cancelled walk left the marker ready for use
// rather than merely looking reset.
TEST_F(MissionMarkerTest, TheOfferOpensTheMarkersPointAndACancelledWalkReturnsToNear) {
    // Mission 1 never brings the select-aircraft button back; the others do.
    for (int id : {1, 2}) {
        SCOPED_TRACE("mission " + std::to_string(id));
        NewRun();
        // Past mission 1, so the first-mission prompt stays out of the way.
        if (id != 1) Foundation::SaveData::instance()->missions().Add(1, 3);
        AddMarker(id);
        // Entering the volume fills the shared popup from the record and ties its accept button to
        // this marker, which is why pressing that button below opens this marker's point.
        marker->OnTriggerEnter(PilotCollider());
        EXPECT_TRUE(marker->isPlayerInProximity());
        EXPECT_TRUE(PopupShown());
        EXPECT_EQ(onFoot->missionName->text, "Mission " + std::to_string(id));
        EXPECT_EQ(onFoot->missionDescription->text, "About mission " + std::to_string(id));

        onFoot->acceptMission->Press();
        EXPECT_EQ(MissionInterface::Instance()->ingameState, State::MISSION);
        EXPECT_TRUE(point->gameObject()->activeSelf());
        EXPECT_TRUE(point->isEnabled);
        EXPECT_FALSE(freePoints->activeSelf());
        EXPECT_FALSE(PopupShown());
        EXPECT_TRUE(marker->triggerMission);
        // The camera is about 20 away from the marker, far inside the smallest limit, so distance
        // is not what hides the sign on this frame.
        rt->Step();
        EXPECT_FALSE(Sign()->activeSelf()) << "hidden while the selection screen is open";

        // The pilot chose an aircraft and walks to it; then the walk is cancelled.
        point->DisableAircraftSelection();
        pilot->EnterSelectedVehicle(ChosenAircraft(), false);
        // The marker needs this frame while the pilot is walking to register the mission as
        // triggered; the cancellation below is tested from that state.
        rt->Step();
        EXPECT_TRUE(marker->isMissionTriggered);
        EXPECT_FALSE(PopupShown());
        EXPECT_FALSE(Sign()->activeSelf());
        pilot->SetIsCharacterGoingTowardsVehicle(false);
        // Ending the walk before any aircraft has taken control counts as a cancellation. The
        // reset is looked for after two frames, not directly after the call.
        Steps(2);
        EXPECT_FALSE(marker->triggerMission);
        EXPECT_FALSE(marker->isMissionTriggered);
        EXPECT_TRUE(freePoints->activeSelf());
        EXPECT_FALSE(point->gameObject()->activeSelf());
        EXPECT_TRUE(PopupShown());
        EXPECT_TRUE(Sign()->activeSelf());
        EXPECT_EQ(onFoot->selectAircraft->gameObject()->activeSelf(), id != 1);
        // Near again: the popup's button still offers this marker, and no brief came up.
        EXPECT_TRUE(marker->isPlayerInProximity());
        EXPECT_FALSE(onFoot->missionMenu->activeSelf());
        onFoot->acceptMission->Press();
        EXPECT_TRUE(point->isEnabled);
    }
}

// Covers two ways out of an offer: the back button returns to the popup with the pilot still near,
// while leaving the volume closes the popup and clears the proximity as well.
TEST_F(MissionMarkerTest, TheSelectionScreensBackButtonFlushesTheOfferAndLeavingTheVolumeEndsIt) {
    AddMarker(2);
    marker->OnTriggerEnter(PilotCollider());
    onFoot->acceptMission->Press();
    point->DisableAircraftSelection();
    point->UIExit();
    EXPECT_FALSE(point->gameObject()->activeSelf());
    EXPECT_TRUE(freePoints->activeSelf());
    EXPECT_TRUE(PopupShown());
    EXPECT_FALSE(marker->triggerMission);
    EXPECT_FALSE(point->OnExit) << "the callback is handed back";
    // An aircraft connecting now is no longer this marker's: no brief.
    connect.RaiseEvent();
    // Had the marker stayed subscribed after backing out, the connection raised just above would
    // have opened a brief for an offer that is already over.
    EXPECT_FALSE(onFoot->missionMenu->activeSelf());

    marker->OnTriggerEnter(PilotCollider());
    marker->OnTriggerExit(PilotCollider());
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(marker->isPlayerInProximity());
    EXPECT_FALSE(onFoot->selectAircraft->gameObject()->activeSelf());
}

// The prompt stands between accepting and the selection screen, so the point must stay disabled
// until the player answers. Declining is an answer that carries on with the chosen mission.
TEST_F(MissionMarkerTest, TheFirstMissionPromptShowsOncePerRunAndDecliningGoesOn) {
    AddMarker(5);
    marker->OnTriggerEnter(PilotCollider());
    onFoot->acceptMission->Press();
    EXPECT_TRUE(onFoot->firstMissionPrompt->activeSelf());
    EXPECT_FALSE(point->isEnabled) << "waits for the answer";
    onFoot->decline->Press();
    EXPECT_TRUE(point->isEnabled);
    // Back out and accept again: the prompt is not shown twice in a run, and declining is unbound.
    point->DisableAircraftSelection();
    point->UIExit();
    // Forced off by hand, so that finding it inactive after the second acceptance shows that the
    // marker did not open it again.
    onFoot->firstMissionPrompt->SetActive(false);
    marker->OnTriggerEnter(PilotCollider());
    onFoot->acceptMission->Press();
    EXPECT_FALSE(onFoot->firstMissionPrompt->activeSelf());
    EXPECT_TRUE(point->isEnabled);
    // A listener left on the decline button could fire for a later offer, so none may remain once
    // the prompt is skipped.
    EXPECT_EQ(onFoot->decline->onClick.ListenerCount(), 0u);

    // A new run shows it again; mission 1 itself and a save with mission 1 done never do.
    struct Case {
        int id;
        bool firstDone;
        bool prompt;
    };
    for (const Case c : {Case{5, false, true}, Case{1, false, false}, Case{5, true, false}}) {
        SCOPED_TRACE("mission " + std::to_string(c.id) + (c.firstDone ? " with mission 1 done" : ""));
        NewRun();
        // A best of one star is enough for mission 1 to count as done.
        if (c.firstDone) Foundation::SaveData::instance()->missions().Add(1, 1);
        AddMarker(c.id);
        marker->OnTriggerEnter(PilotCollider());
        onFoot->acceptMission->Press();
        EXPECT_EQ(onFoot->firstMissionPrompt->activeSelf(), c.prompt);
        // Prompt and selection exclude each other at this point: with the prompt up the point
        // waits, and without it the point opens at once.
        EXPECT_EQ(point->isEnabled, !c.prompt);
    }
}

// Differs from the cancelled walk in that the aircraft has taken control when the walk ends, so
// the marker keeps its point open and shows the brief instead of resetting.
TEST_F(MissionMarkerTest, BoardingShowsTheBriefAndItsCancelPutsThePilotAheadLeftOfTheMarker) {
    Foundation::SaveData::instance()->missions().Add(1, 3);
    AddMarker(2, {10, 0, 10});
    marker->OnTriggerEnter(PilotCollider());
    onFoot->acceptMission->Press();
    point->DisableAircraftSelection();
    Game::Control::AircraftInput* aircraft = ChosenAircraft();
    pilot->EnterSelectedVehicle(aircraft, false);
    rt->Step();
    // Boarding: the aircraft takes control, then the walk ends.
    control.RaiseEvent(aircraft);
    connect.RaiseEvent();
    pilot->EnterVehicle();
    EXPECT_TRUE(onFoot->missionMenu->activeSelf());
    EXPECT_EQ(onFoot->missionNameM->text, "Mission 2");
    EXPECT_EQ(onFoot->missionDescriptionM->text, "About mission 2");
    // The first star's text does not come from the record, which supplies only the second and
    // third.
    EXPECT_EQ(onFoot->star1->text, "Complete Mission");
    EXPECT_EQ(onFoot->star2->text, "Checklist");
    EXPECT_EQ(onFoot->star3->text, "Timer");
    EXPECT_FALSE(marker->isPlayerInProximity());
    // Another connection does not bind the buttons a second time.
    connect.RaiseEvent();
    // A second binding would run the start or cancel handler twice for one press, so each button
    // must still have exactly one listener.
    EXPECT_EQ(onFoot->startMission->onClick.ListenerCount(), 1u);
    EXPECT_EQ(onFoot->cancelMission->onClick.ListenerCount(), 1u);
    // Two frames are also what the cancelled-walk test allows for its reset, so a wrongly
    // triggered reset would show up here.
    Steps(2);
    EXPECT_TRUE(point->gameObject()->activeSelf()) << "boarded: the point stays while the brief shows";

    // The camera is straight behind the marker along Z, so after one frame the marker's forward is
    // +Z and its right is +X. From {10, 0, 10} the expected place is therefore {10 - 11, 0, 10 +
    // 11}, or {-1, 0, 21}.
    camera->SetPosition({10, 5, -20});
    rt->Step();
    onFoot->cancelMission->Press();
    // Checked before another frame turns the marker: 11 ahead and 11 to the left of it, facing it.
    Engine::Transform* m = marker->transform();
    Vector3 expected = m->position() + m->forward() * 11 - m->right() * 11;
    Vector3 at = pilot->transform()->position();
    EXPECT_LT(Vector3::Distance(at, expected), 1e-3f);
    EXPECT_NEAR(Vector3::Angle(pilot->transform()->forward(), m->position() - at), 0, 0.01f);
    EXPECT_EQ(MissionInterface::Instance()->ingameState, State::ON_FOOT);
    // Giving control back to the pilot's input matters as much as moving the pilot, since the
    // aircraft was made the controlled object earlier.
    EXPECT_EQ(Controlled(), static_cast<Game::Control::IControllable*>(pilotInput));
    EXPECT_TRUE(freePoints->activeSelf());
    EXPECT_FALSE(point->gameObject()->activeSelf());
    EXPECT_FALSE(onFoot->missionMenu->activeSelf());
    // Both buttons are released together, because they belong to a shared screen and the next
    // brief must be able to bind them afresh.
    EXPECT_EQ(onFoot->startMission->onClick.ListenerCount(), 0u);
    EXPECT_EQ(onFoot->cancelMission->onClick.ListenerCount(), 0u);
}

// Reaches the brief by raising the two events directly, without a walk, as only the handover after
// pressing start is of interest here.
TEST_F(MissionMarkerTest, StartHandsTheChosenAircraftToTheLevelFlowAtTheRecordsTruePosition) {
    Foundation::SaveData::instance()->missions().Add(1, 3);
    AddMarker(3);
    marker->OnTriggerEnter(PilotCollider());
    onFoot->acceptMission->Press();
    point->DisableAircraftSelection();
    Game::Control::AircraftInput* aircraft = ChosenAircraft();
    control.RaiseEvent(aircraft);
    connect.RaiseEvent();
    // Set before the press, since the handler places the aircraft using this offset. The record's
    // {5, 3, -400} plus {100, 0, -50} gives the {105, 3, -450} checked below.
    Game::Systems::WorldPositionTeleporter::offset() = {100, 0, -50};

    onFoot->startMission->Press();
    EXPECT_EQ(MissionInterface::Instance()->ingameState, State::MISSION);
    EXPECT_EQ(Game::Core::GlobalVariables::Instance()->missionAircraft.Get(), aircraft);
    // The point must let go of the aircraft before it is hidden, and the aircraft moves under the
    // environment, so that it does not share the point's fate.
    EXPECT_FALSE(point->aircraft) << "the point no longer owns it";
    EXPECT_FALSE(point->gameObject()->activeSelf());
    EXPECT_EQ(aircraft->transform()->parent(), environment->transform());
    EXPECT_LT(Vector3::Distance(aircraft->transform()->position(), Vector3{105, 3, -450}), 1e-3f);
    EXPECT_NEAR(aircraft->transform()->eulerAngles().y, 90, 0.01f);
    // The record's id is 3, hence 4 + 3 = 7.
    EXPECT_EQ(level->missionId, 7) << "the mission scene is build index 4 + id";
    EXPECT_EQ(onFoot->cancelMission->onClick.ListenerCount(), 0u);
    // Gives any destruction set off by hiding the point time to take effect before the aircraft is
    // checked.
    Steps(2);
    EXPECT_TRUE(aircraft->IsAlive()) << "hiding the point left the mission aircraft alone";
}

}  // namespace
