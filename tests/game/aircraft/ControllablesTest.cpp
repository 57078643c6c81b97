/*
 * Tests who has control, the walking pilot or an aircraft, and what each of them does with its
 * input while connected. A test builds its objects, usually steps one frame so that they start,
 * then raises the control channel or the reader's events and looks at the result. Hand-overs made
 * by raising the channel take effect inside the raise, so they are checked without a step.
 * Boarding, thrust, pointers and freezing are worked out in the frame update and need one. The
 * later tests cover the aircraft's parking and friction and the pilot's death in water.
 */
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/ui/Slider.h"
#include "game/aircraft/AircraftThrottleSetter.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/ui/ButtonEvents.h"
#include "tests/support/IdleMission.h"

using namespace Engine;
using Game::Control::AircraftInput;
using Game::Core::CharacterMovement;
using Game::Core::PlayerInput;

namespace {

struct ControllablesTest : AircraftTests::ControlFixture {};

TEST_F(ControllablesTest, ControlPassesToTheAircraftAndBackThroughTheSameHubEvent) {
    AircraftInput* plane = MakeAircraft();
    PlayerInput* pilot = MakePilot(plane);
    auto* movement = pilot->GetComponent<CharacterMovement>();
    rt.Step();
    ASSERT_EQ(system->controlObject(), pilot);
    ASSERT_TRUE(pilot->isConnected());

    // The enter button starts the walk; the aircraft is within reach, so the next frame boards it.
    reader->OnVehicleInteract();
    EXPECT_TRUE(movement->isCharacterGoingTowardsVehicle());
    rt.Step();
    EXPECT_EQ(system->controlObject(), plane);
    EXPECT_TRUE(plane->isConnected());
    EXPECT_FALSE(pilot->isConnected());
    EXPECT_TRUE(movement->isInVehicle);

    // Started here so that the check after leaving means something: getting out has to stop a
    // running engine.
    plane->aircraftEngine->TurnOnEngine();
    ASSERT_TRUE(plane->aircraftEngine->isEngineStarted());

    // Leaving: the pilot subscribes during this raise and must not board again.
    reader->OnVehicleInteract();
    // No frame is stepped after the button, so the whole exit has to finish within the raise.
    EXPECT_EQ(system->controlObject(), pilot);
    EXPECT_TRUE(pilot->isConnected());
    EXPECT_FALSE(plane->isConnected());
    EXPECT_FALSE(movement->isInVehicle);
    EXPECT_FALSE(plane->aircraftEngine->isEngineStarted());
    EXPECT_FALSE(plane->aircraftPhysics->isControlled);

    // The pilot's listener was added while the button's event was still being raised. True here
    // would mean that the same press had reached it too and sent the pilot back to the aircraft.
    EXPECT_FALSE(movement->isCharacterGoingTowardsVehicle());

    // And once more each way (leaving took the aircraft off the list until its trigger is entered again).
    movement->vehicleChecker->OnTriggerEnter(plane->GetComponent<Engine::Collider>());
    reader->OnVehicleInteract();
    rt.Step();
    EXPECT_EQ(system->controlObject(), plane);
    reader->OnVehicleInteract();
    EXPECT_EQ(system->controlObject(), pilot);
}

TEST_F(ControllablesTest, AListenerRemovedDuringARaiseDoesNotActOnIt) {
    AircraftInput* plane = MakeAircraft();
    PlayerInput* pilot = MakePilot(plane);
    rt.Step();
    // Something ahead of the pilot in the hub's list hands control to the aircraft; the pilot's own
    // listener is still in that raise's snapshot after it was disconnected.
    channel->RaiseEvent(nullptr);
    // The null raise dropped the pilot's own listener, so this one now comes first in the list;
    // the pilot subscribes again, behind it, when the next line gives back control.
    reader->VehicleInteraction.Subscribe([&] { channel->RaiseEvent(plane); });
    channel->RaiseEvent(pilot);
    // Counting starts after the set-up raises, so just the hand-overs caused by the button are
    // counted.
    int boardings = 0;
    channel->OnNotify.Subscribe([&](Game::Control::IControllable* c) { boardings += c == plane; });
    reader->OnVehicleInteract();
    // The single hand-over is the lambda's. Had the newly connected aircraft answered the same
    // press as well, it would have been left at once and control would be back with the pilot.
    EXPECT_EQ(boardings, 1);
    EXPECT_EQ(system->controlObject(), plane);
    EXPECT_FALSE(pilot->GetComponent<CharacterMovement>()->isInVehicle);
}

TEST_F(ControllablesTest, TheControlModeSwitchWhileConnectedChangesTheSteeringSource) {
    AircraftInput* plane = MakeAircraft();
    rt.Step();
    channel->RaiseEvent(plane);
    reader->Yoke.Raise({0.5f, -0.25f});
    EXPECT_EQ(plane->aircraftPhysics->yoke, (Vector2{0.5f, -0.25f}));
    EXPECT_EQ(plane->aircraftAirfoilController->yoke, (Vector2{0.5f, -0.25f}));
    reader->Yoke3D.Raise({0.9f, 0.9f, 1.0f});
    // In joystick mode the 3D yoke is ignored, so the earlier value stays.
    EXPECT_EQ(plane->aircraftPhysics->yoke, (Vector2{0.5f, -0.25f}));

    // The mode changes while the aircraft stays connected; the new source has to apply without a
    // reconnect.
    Foundation::SaveData::instance()->SetControlMode(Foundation::SaveData::ControlMode::tilt);
    EXPECT_TRUE(plane->tiltToSteer);
    reader->Yoke.Raise({-1, -1});
    EXPECT_EQ(plane->aircraftPhysics->yoke, (Vector2{0.5f, -0.25f}));
    // Longer than 1 in x and y: scaled to length 1; z is not used.
    reader->Yoke3D.Raise({3, 4, 9});
    // The length of (3, 4) is 5, giving 3 / 5 = 0.6 and 4 / 5 = 0.8. If z = 9 counted, the length
    // would be about 10.3 and x about 0.29.
    EXPECT_NEAR(plane->aircraftPhysics->yoke.x, 0.6f, 1e-6f);
    EXPECT_NEAR(plane->aircraftPhysics->yoke.y, 0.8f, 1e-6f);
    // The length of (0.3, −0.4) is 0.5, below 1, so the value passes through unscaled and can be
    // compared exactly.
    reader->Yoke3D.Raise({0.3f, -0.4f, 9});
    EXPECT_EQ(plane->aircraftAirfoilController->yoke, (Vector2{0.3f, -0.4f}));

    Foundation::SaveData::instance()->SetControlMode(Foundation::SaveData::ControlMode::joystick);
    EXPECT_FALSE(plane->tiltToSteer);
    reader->Yoke.Raise({0.1f, 0.2f});
    EXPECT_EQ(plane->aircraftPhysics->yoke, (Vector2{0.1f, 0.2f}));
}

TEST_F(ControllablesTest, ThrottleMapsAroundTheNeutralPointOnlyWhileTheEngineRuns) {
    AircraftInput* plane = MakeAircraft();
    rt.Step();
    struct Case {
        float throttle;
        bool running;
        float expected;
    };
    // At the neutral 0.2 the input is 0, and above it the range up to 1 is stretched to 0..1, so
    // 0.6 gives 0.4 / 0.8 = 0.5. Just below neutral, 0.19 already gives the full −1, with no ramp.
    // With the engine off both ends of the range give 0.
    for (Case c : {Case{0.2f, true, 0}, Case{0.19f, true, -1}, Case{1, true, 1}, Case{0.6f, true, 0.5f},
                   Case{1, false, 0}, Case{0, false, 0}}) {
        plane->aircraftEngine->SetEngineState(c.running);
        plane->Thrust(c.throttle);
        // Thrust() is followed by a frame because the aircraft passes its thrust input on in its
        // update.
        rt.Step();
        EXPECT_NEAR(plane->aircraftPhysics->thrustInput(), c.expected, 1e-5f) << c.throttle << " " << c.running;
    }
}

TEST_F(ControllablesTest, HoldingTheCockpitBrakeBringsTheThrottleToNeutral) {
    // The cockpit's throttle slider with its setter, and the hold-to-brake button at (1040, 560) on the screen.
    GameObject* throttle = Element("Throttle", canvas, {0, -200}, {200, 20});
    auto* slider = throttle->AddComponent<Slider>();
    auto* setter = throttle->AddComponent<Foundation::OnScreen::AircraftThrottleSetter>();
    setter->neutralPoint = neutral.get();
    Game::UI::AircraftControlInterface::FindInstance()->_aircraftThrottleSetter = setter;
    GameObject* brake = Element("Brake", canvas, {400, 200}, {100, 100});
    brake->AddComponent<Image>();
    system->thrust = slider;
    system->brake = brake->AddComponent<Game::UI::ButtonEvents>();
    AircraftInput* plane = MakeAircraft();
    rt.Step();
    channel->RaiseEvent(plane);
    plane->aircraftEngine->TurnOnEngine();
    slider->SetValue(1);
    rt.Step();
    ASSERT_NEAR(plane->aircraftPhysics->thrustInput(), 1, 1e-5f);

    // The touch lands at the button's middle: its offset (400, 200) counted from (640, 360).
    input().TouchDown(0, {1040, 560});
    rt.Step();
    EXPECT_EQ(setter->brake, 1);
    EXPECT_TRUE(plane->aircraftPhysics->isBraking);
    // One unit per second down to the neutral point, and no further.
    rt.StepSeconds(0.5);
    // 1 − 0.5 s × 1 per second = 0.5; the tolerance leaves room for the frame already stepped
    // since the touch.
    EXPECT_NEAR(slider->value(), 0.5f, 0.05f);
    rt.StepSeconds(0.5);
    // Another half second at that rate would reach about 0, so 0.2 shows that the fall stops at
    // neutral, where the thrust input is 0.
    EXPECT_FLOAT_EQ(slider->value(), 0.2f);
    EXPECT_NEAR(plane->aircraftPhysics->thrustInput(), 0, 1e-5f);
    input().TouchUp(0);
    rt.Step();
    EXPECT_EQ(setter->brake, 0);
    slider->SetValue(0.6f);
    rt.StepFrames(5);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f) << "released, the throttle stays where it is put";
}

TEST_F(ControllablesTest, TutorialPointersAfterThirtySecondsWithoutFlyingAndNoneAfterDisconnect) {
    auto* screen = rt.CreateGameObject("Mission Interface", scene)->AddComponent<Game::UI::MissionInterface>();
    GameObject* pointers[3];
    const char* names[3] = {"Engine", "Throttle", "Steer"};
    for (int i = 0; i < 3; ++i) {
        pointers[i] = rt.CreateGameObject(std::string(names[i]) + " Pointer", scene);
        pointers[i]->SetActive(false);
    }
    screen->enginePointer = pointers[0];
    screen->throttlePointer = pointers[1];
    screen->steerPointer = pointers[2];
    // Gives one letter per visible pointer in the order engine, throttle, steer, with a dash for a
    // hidden one: "-T-" means that just the throttle pointer shows.
    auto shown = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) s += pointers[i]->activeSelf() ? names[i][0] : '-';
        return s;
    };
    AircraftInput* plane = MakeAircraft();
    rt.Step();
    channel->RaiseEvent(plane);
    // The two waits straddle the limit: 29.5 s is still too early, 30.5 s is past it.
    rt.StepSeconds(29.5);
    EXPECT_EQ(shown(), "---");
    rt.StepSeconds(1);
    EXPECT_EQ(shown(), "E--") << "engine stopped";

    struct Case {
        bool running;
        float throttle;
        const char* expected;
    };
    // The change from the throttle to the stick pointer lies between 0.25 and 0.3, which are
    // thrust inputs of 0.0625 and 0.125. A stopped engine comes first, even at full throttle.
    for (Case c : {Case{true, 0.2f, "-T-"}, Case{true, 0.25f, "-T-"}, Case{true, 0.3f, "--S"}, Case{true, 1, "--S"},
                   Case{false, 1, "E--"}}) {
        plane->aircraftEngine->SetEngineState(c.running);
        plane->Thrust(c.throttle);
        rt.Step();
        EXPECT_EQ(shown(), c.expected) << c.running << " " << c.throttle;
    }

    // Flown within the last 30 s: the throttle and stick pointers go; the engine pointer goes only in a
    // mission other than mission 2.
    auto* flight = plane->aircraftPhysics.Get();
    // The last case left the engine stopped, so the engine pointer is the one showing from here
    // on.
    flight->lastFlightTime = Game::Core::GlobalVariables::time();
    rt.Step();
    EXPECT_EQ(shown(), "E--");
    Game::Core::MissionData second;
    second._id = 2;
    auto* mission = rt.CreateGameObject("Mission", scene)->AddComponent<TestSupport::IdleMission>();
    mission->missionData = &second;
    rt.Step();
    EXPECT_EQ(shown(), "E--");
    Game::Core::MissionData fifth;
    fifth._id = 5;
    mission->missionData = &fifth;
    rt.Step();
    EXPECT_EQ(shown(), "---");

    // 31 s ago is just outside the limit, so the pointer returns even in mission 5.
    flight->lastFlightTime = Game::Core::GlobalVariables::time() - 31;
    rt.Step();
    EXPECT_EQ(shown(), "E--");
    channel->RaiseEvent(nullptr);
    // Disconnecting hides the pointers itself, before another frame runs; the second check shows
    // that later frames do not bring them back.
    EXPECT_EQ(shown(), "---");
    rt.StepSeconds(1);
    EXPECT_EQ(shown(), "---") << "only a connected aircraft shows them";
}

TEST_F(ControllablesTest, HubListenersAreDroppedOnDisconnect) {
    AircraftInput* plane = MakeAircraft();
    PlayerInput* pilot = MakePilot(plane);
    rt.Step();
    reader->Movement.Raise({0.5f, 1});
    // The stick's y becomes z, because the pilot walks on the ground plane.
    EXPECT_EQ(pilot->GetComponent<CharacterMovement>()->direction, (Vector3{0.5f, 0, 1}));
    channel->RaiseEvent(plane);
    reader->Movement.Raise({-1, -1});
    // The old direction stays because the pilot no longer hears the event.
    EXPECT_EQ(pilot->GetComponent<CharacterMovement>()->direction, (Vector3{0.5f, 0, 1}));
    EXPECT_FALSE(reader->Movement.HasListeners());
    EXPECT_TRUE(reader->Thrust.HasListeners());
    channel->RaiseEvent(nullptr);
    // With nobody connected, a listener left on one of these would let a former controllable go on
    // reacting to input.
    for (bool has : {reader->Thrust.HasListeners(), reader->Yoke.HasListeners(), reader->Yoke3D.HasListeners(),
                     reader->Brake.HasListeners(), reader->EngineStateChanged.HasListeners(),
                     reader->VehicleInteraction.HasListeners(), reader->Movement.HasListeners()})
        EXPECT_FALSE(has);
}

TEST_F(ControllablesTest, ADestroyedConnectedPilotLeavesNothingConnected) {
    AircraftInput* plane = MakeAircraft();
    PlayerInput* pilot = MakePilot(plane);
    rt.Step();
    // The pilot has control at this point, so its destruction has to clear the control object at
    // once, without a frame in between.
    rt.DestroyImmediate(pilot->gameObject());
    EXPECT_EQ(system->controlObject(), nullptr);
    // The exit channel no longer reaches the destroyed pilot.
    vehicleExit->RaiseEvent();
    EXPECT_EQ(system->controlObject(), nullptr);
    EXPECT_FALSE(plane->isConnected());
}

TEST_F(ControllablesTest, AnExplosionOfTheConnectedAircraftEndsControl) {
    AircraftInput* plane = MakeAircraft();
    AircraftInput* parked = MakeAircraft("Other");
    rt.Step();
    // Both aircraft raise the same channel when they explode, so one without control must not
    // raise null: that would take control from the other. It is tried with nobody connected and
    // again while the other aircraft is flown.
    parked->OnAircraftDestroy();
    channel->RaiseEvent(plane);
    parked->OnAircraftDestroy();
    EXPECT_EQ(system->controlObject(), plane);
    plane->OnAircraftDestroy();
    EXPECT_EQ(system->controlObject(), nullptr);
    EXPECT_FALSE(plane->isConnected());
}

TEST_F(ControllablesTest, AParkedAircraftFreezesAfterThreeSecondsUnlessControlledOrHeld) {
    // A bare body: no flight model pushing it.
    GameObject* go = Inactive("Parked");
    auto* body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* plane = go->AddComponent<AircraftInput>();
    go->SetActive(true);
    // 2.5 s is short of the three seconds and 3.1 s is past them.
    rt.StepSeconds(2.5);
    EXPECT_FALSE(body->isKinematic);
    rt.StepSeconds(0.6);
    EXPECT_TRUE(body->isKinematic);
    channel->RaiseEvent(plane);
    rt.Step();
    EXPECT_FALSE(body->isKinematic);
    // The hold wins over being controlled, and letting go of it frees the body again on the next
    // frame.
    plane->holdKinematic = true;
    rt.Step();
    EXPECT_TRUE(body->isKinematic);
    plane->holdKinematic = false;
    rt.Step();
    EXPECT_FALSE(body->isKinematic);
    // Moving: a parked aircraft keeps simulating.
    channel->RaiseEvent(nullptr);
    body->SetVelocity({0, 0, 1});
    rt.Step();
    EXPECT_FALSE(body->isKinematic);
}

TEST_F(ControllablesTest, FrictionEditsAPerAircraftCopyOfTheMaterial) {
    PhysicMaterial shared;
    shared.staticFriction = 0.6f;
    std::vector<AircraftInput*> planes;
    for (const char* name : {"A", "B"}) {
        GameObject* go = Inactive(name);
        go->AddComponent<Rigidbody>()->useGravity = false;
        go->AddComponent<BoxCollider>();
        auto* input = go->AddComponent<AircraftInput>();
        input->physicMaterial = &shared;
        go->SetActive(true);
        planes.push_back(input);
    }
    rt.Step();
    // The two aircraft get opposite arguments: false gives 5 for both frictions, true gives 0.5
    // static and 0.3 dynamic. If they shared one copy, the second call would overwrite the first
    // and the checks on A would fail.
    planes[0]->UpdateFriction(false);
    planes[1]->UpdateFriction(true);
    EXPECT_EQ(shared.staticFriction, 0.6f);
    PhysicMaterial* a = planes[0]->GetComponent<BoxCollider>()->sharedMaterial.Get();
    PhysicMaterial* b = planes[1]->GetComponent<BoxCollider>()->sharedMaterial.Get();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->staticFriction, 5.0f);
    EXPECT_EQ(a->dynamicFriction, 5.0f);
    EXPECT_EQ(b->staticFriction, 0.5f);
    EXPECT_EQ(b->dynamicFriction, 0.3f);
}

TEST_F(ControllablesTest, APilotBelowTheWaterDiesEachFrameAndWithoutWaterNever) {
    PlayerInput* pilot = MakePilot(nullptr);
    int deaths = 0;
    pilot->OnDie.Subscribe([&] { ++deaths; });
    pilot->transform()->SetPosition({0, -10, 0});
    rt.StepFrames(3);
    EXPECT_EQ(deaths, 0);
    GameObject* water = rt.CreateGameObject("Ocean", scene);
    water->SetTag("Water");
    // The water is 0.7 above the pilot's position here, which is survived; at −9.2 it is 0.8
    // above, which is not. The limit lies between the two.
    water->transform()->SetPosition({0, -9.3f, 0});
    rt.StepFrames(2);
    EXPECT_EQ(deaths, 0);
    water->transform()->SetPosition({0, -9.2f, 0});
    rt.StepFrames(2);
    // Two frames under water give two deaths, as the event is raised again each frame.
    EXPECT_EQ(deaths, 2);
    // With the water gone the count has to stay at 2, although the pilot has not moved.
    rt.DestroyImmediate(water);
    rt.StepFrames(2);
    EXPECT_EQ(deaths, 2);
}

}  // namespace
