/*
 * Checks an aircraft's engine and its control surfaces, from switch and throttle to sound,
 * propellers and angles. Raising the channel with an aircraft connects it to the cockpit controls,
 * and raising it with null disconnects it. While connected, the engine and the switch drive each
 * other through events, and the tests record the order and number of engine notifications.
 * Physics, sound and surface angles follow on later frames, so those checks step the runtime
 * first.
 */
#include <vector>

#include "ControlFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Template.h"

using namespace Engine;
using Game::Control::AircraftEngine;
using Game::Control::AircraftInput;
using Game::Control::Airfoil;

namespace {

struct AircraftEngineTest : AircraftTests::ControlFixture {
    std::vector<bool> raised;
    // Called by the tests that need it, after the aircraft is made. The listener writes into this
    // fixture, and tests clear the list between phases to count each phase alone.
    void Record() { engineChanged->OnNotify.Subscribe([this](bool on) { raised.push_back(on); }); }
};

TEST_F(AircraftEngineTest, TheEngineSwitchRoundTripWhileConnected) {
    AircraftInput* plane = MakeAircraft();
    auto* engine = plane->GetComponent<AircraftEngine>();
    Record();
    rt.Step();
    channel->RaiseEvent(plane);

    // From code: the switch goes on, its change comes back through the hub and starts first.
    engine->TurnOnEngine();
    EXPECT_TRUE(engine->isEngineStarted());
    EXPECT_TRUE(engineSwitch->isOn());
    // Two notices for one start: setting the switch calls back into the engine, which starts and
    // notifies, and then the outer call notifies too. Stopping from code gives two in the same
    // way, while using the switch itself gives one.
    EXPECT_EQ(raised, (std::vector<bool>{true, true}));

    // From the switch: one start or stop.
    raised.clear();
    engineSwitch->SetIsOn(false);
    EXPECT_FALSE(engine->isEngineStarted());
    EXPECT_EQ(raised, (std::vector<bool>{false}));
    engineSwitch->SetIsOn(true);
    EXPECT_TRUE(engine->isEngineStarted());

    raised.clear();
    engine->TurnOffEngine();
    EXPECT_FALSE(engine->isEngineStarted());
    EXPECT_FALSE(engineSwitch->isOn());
    EXPECT_EQ(raised, (std::vector<bool>{false, false}));
    // Stopping a stopped engine does nothing.
    engine->TurnOffEngine();
    // The count stays at the two notices of the first stop.
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(AircraftEngineTest, AnUnconnectedEngineLeavesTheSwitchAloneAndDisconnectStopsIt) {
    AircraftInput* plane = MakeAircraft();
    auto* engine = plane->GetComponent<AircraftEngine>();
    Record();
    rt.Step();
    engine->TurnOnEngine();
    // One notice only, because without a connection the switch is not moved and nothing calls
    // back.
    EXPECT_EQ(raised, (std::vector<bool>{true}));
    EXPECT_FALSE(engineSwitch->isOn());
    // The flight model learns the engine state during a frame, not inside TurnOnEngine, so its
    // flag is read only after a step. The same holds for the stop below.
    rt.Step();
    EXPECT_TRUE(plane->aircraftPhysics->isEngineStarted);

    // A parked aircraft started from code keeps running; the controllable stops it on disconnect.
    channel->RaiseEvent(plane);
    EXPECT_TRUE(engine->isEngineStarted());
    channel->RaiseEvent(nullptr);
    EXPECT_FALSE(engine->isEngineStarted());
    rt.Step();
    EXPECT_FALSE(plane->aircraftPhysics->isEngineStarted);
}

TEST_F(AircraftEngineTest, ThePitchTargetFollowsTheThrottleAroundTheNeutralPoint) {
    AircraftInput* plane = MakeAircraft();
    auto* engine = plane->GetComponent<AircraftEngine>();
    rt.Step();
    engine->SetThrustValue(1);
    // A stopped engine keeps its pitch target at zero whatever the throttle, so the sound cannot
    // rise before the start. The same is checked again after the stop.
    EXPECT_EQ(engine->enginesPitchValue, 0);
    engine->TurnOnEngine();
    struct Case {
        float throttle, pitch;
    };
    // The neutral point is throttle 0.6 with pitch 1.0. Each 0.4 of throttle away from it changes
    // the pitch by 0.1, so 0.2 gives 0.9 and 1.0 gives 1.1. At throttle 0 the same slope would
    // give 0.85, but the pitch is held at 0.9.
    for (Case c : {Case{0.2f, 0.9f}, Case{0.0f, 0.9f}, Case{1.0f, 1.1f}, Case{0.6f, 1.0f}}) {
        engine->SetThrustValue(c.throttle);
        EXPECT_NEAR(engine->enginesPitchValue, c.pitch, 1e-5f) << c.throttle;
    }
    engine->TurnOffEngine();
    EXPECT_EQ(engine->enginesPitchValue, 0);
    engine->SetThrustValue(1);
    EXPECT_EQ(engine->enginesPitchValue, 0);
}

TEST_F(AircraftEngineTest, SoundPitchEasesAndPropellersSwapWithTheEngineState) {
    AircraftInput* plane = MakeAircraft();
    auto* engine = plane->GetComponent<AircraftEngine>();
    GameObject* blade = rt.CreateGameObject("Blade", scene);
    GameObject* disc = rt.CreateGameObject("Disc", scene);
    GameObject* flame = rt.CreateGameObject("Flame", scene);
    auto* sound = rt.CreateGameObject("Sound", scene)->AddComponent<AudioSource>();
    sound->pitch = 0;
    engine->propellerBlades = {blade->transform()};
    engine->propellersFake = {disc->transform()};
    engine->flames = {flame};
    engine->enginesSound = {sound};
    rt.Step();
    engine->TurnOnEngine();
    // Read without a frame in between: the disc, blades and flames change over inside the call,
    // while the pitch takes time.
    EXPECT_TRUE(disc->activeSelf());
    EXPECT_FALSE(blade->activeSelf());
    EXPECT_TRUE(flame->activeSelf());
    // The controllable hands its throttle on every frame.
    plane->Thrust(1);
    // Ten seconds, long enough for the eased pitch to settle on 1.1, the target at full throttle.
    rt.StepFrames(500, 0.02);
    EXPECT_NEAR(engine->engineValue(), 1.1f, 1e-3f);
    EXPECT_NE(disc->transform()->localRotation(), Quaternion::Identity());

    engine->TurnOffEngine();
    EXPECT_FALSE(disc->activeSelf());
    EXPECT_TRUE(blade->activeSelf());
    EXPECT_FALSE(flame->activeSelf());
    // The blades spin down with the pitch.
    Quaternion before = blade->transform()->localRotation();
    rt.Step(0.02);
    EXPECT_NE(blade->transform()->localRotation(), before);
    EXPECT_LT(engine->engineValue(), 1.1f);
}

TEST_F(AircraftEngineTest, SurfacesReachFullDeflectionAfterAFifthOfASecond) {
    for (bool invert : {false, true}) {
        // Kept inactive until the airfoils are assigned, so the controller wakes with its surfaces
        // already in place.
        GameObject* go = Inactive("Plane");
        GameObject* aileron = rt.CreateGameObject("Aileron", scene);
        aileron->transform()->SetParent(go->transform(), false);
        auto* controller = go->AddComponent<Game::Control::AircraftAirfoilController>();
        Airfoil group;
        group.surfaces = {aileron};
        group.angle = 20;
        group.input = Airfoil::Input::Horizontal;
        group.direction = Airfoil::Direction::Vertical;
        group.invert = invert;
        controller->airfoils = {group};
        go->SetActive(true);
        rt.Step(0.02);
        controller->SetYoke({1, 0});
        // Five frames are 0.1 s, half of the 0.2 s travel, so 20 degrees has reached 10. Six more
        // bring it to 0.22 s, just past the end, where the angle must stop at 20.
        rt.StepFrames(5, 0.02);
        float half = Mathf::DeltaAngle(0, aileron->transform()->localEulerAngles().x);
        EXPECT_NEAR(std::abs(half), 10, 0.5f);
        rt.StepFrames(6, 0.02);
        float full = Mathf::DeltaAngle(0, aileron->transform()->localEulerAngles().x);
        // DeltaAngle turns a stored 340 degrees into -20, so the inverted surface can be compared
        // by sign.
        EXPECT_NEAR(full, invert ? -20 : 20, 1e-3f) << invert;
        // The stick's other axis leaves this group alone.
        controller->SetYoke({1, 1});
        rt.StepFrames(20, 0.02);
        EXPECT_NEAR(Mathf::DeltaAngle(0, aileron->transform()->localEulerAngles().x), full, 1e-3f);
        // Removes the aileron along with its parent, so the inverted round starts with fresh
        // objects.
        rt.DestroyImmediate(go);
    }
}

TEST_F(AircraftEngineTest, AnAirfoilClampsItsInputAndRestsOnTheCapturedAngles) {
    GameObject* rudder = rt.CreateGameObject("Rudder", scene);
    rudder->transform()->SetLocalEulerAngles({0, 10, 0});
    Airfoil group;
    group.surfaces = {rudder};
    group.angle = 30;
    group.input = Airfoil::Input::Horizontal;
    group.direction = Airfoil::Direction::Horizontal;
    group.CaptureDefaultRotation();
    // Both axes are clamped, so the yoke reads -1 and 1. This group uses only the horizontal one:
    // the resting 10 degrees plus -1 * 30 gives -20.
    group.SetAngle({-3, 7});
    EXPECT_EQ(group.GetYoke(), (Vector2{-1, 1}));
    EXPECT_NEAR(Mathf::DeltaAngle(0, rudder->transform()->localEulerAngles().y), -20, 1e-3f);
    // A second capture keeps the resting angles.
    group.CaptureDefaultRotation();
    // The second capture centres the stick but must not take the deflected -20 as the new rest.
    // That is why zero input brings the rudder back to 10.
    EXPECT_EQ(group.GetYoke(), (Vector2{0, 0}));
    group.SetAngle({0, 0});
    EXPECT_NEAR(rudder->transform()->localEulerAngles().y, 10, 1e-3f);
}

}  // namespace

namespace {

TEST_F(AircraftEngineTest, TheCessnaTemplateWiresItsEngineSurfacesAndControllable) {
    auto* tpl = rt.assets().Load<Template>("templates/Cessna 172.json");
    ASSERT_NE(tpl->root(), nullptr);
    ASSERT_NE(tpl, nullptr);
    GameObject* plane = rt.Instantiate(tpl->root());
    ASSERT_NE(plane, nullptr);
    auto* engine = plane->GetComponent<AircraftEngine>();
    auto* input = plane->GetComponent<AircraftInput>();
    auto* surfaces = plane->GetComponent<Game::Control::AircraftAirfoilController>();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(surfaces, nullptr);
    EXPECT_EQ(input->aircraftName, "Cessna 172");
    ASSERT_EQ(engine->propellerBlades.size(), 1u);
    ASSERT_TRUE(engine->propellerBlades[0]);
    // The copy's references must lead to its own parts. One that still pointed into the template
    // would turn the wrong propeller.
    EXPECT_TRUE(engine->propellerBlades[0]->IsChildOf(plane->transform()));
    ASSERT_EQ(engine->enginesSound.size(), 1u);
    EXPECT_TRUE(engine->enginesSound[0]);
    ASSERT_EQ(surfaces->airfoils.size(), 4u);
    // Each of the four groups moves one surface, and an empty reference would leave that control
    // without a visible part.
    for (auto& group : surfaces->airfoils) {
        ASSERT_EQ(group.surfaces.size(), 1u);
        EXPECT_TRUE(group.surfaces[0]);
    }
}

}  // namespace
