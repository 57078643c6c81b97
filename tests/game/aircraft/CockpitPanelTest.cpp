// The cockpit panel's instruments, its link to the control channel, the speed-up toggle and the free-look pivot.
#include <cmath>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/ContentLoader.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/CameraRotator.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SaveData.h"
#include "game/missions/SideMissionPrompt.h"
#include "game/player/CharacterControlInterface.h"
#include "game/ui/InterfaceSFX.h"
#include "tests/support/InterfaceSounds.h"
#include "tests/game/aircraft/FlightFixture.h"

using namespace Engine;
using Game::UI::AircraftControlInterface;

namespace {

// A controllable whose object is given: the Cessna, or a pilot without a flight model.
class Seat : public Component, public Game::Control::IControllable {
public:
    // Not owned by the seat. It is handed out through self(), which is how a test chooses between
    // an object with a flight model and one without.
    GameObject* target = nullptr;
    GameObject* self() const override { return target; }
    std::string name() const override { return "seat"; }
    // The seat keeps no connection state: it reports false even after SetIsConnected(true), and
    // the connect calls do nothing.
    bool isConnected() const override { return false; }
    void SetIsConnected(bool) override {}
    void Connect(Game::Input::InputReader*) override {}
    void Disconnect(Game::Input::InputReader*) override {}
    bool IsUnlocked() const override { return true; }
};

// Maps an angle from 0..360 to the range around zero, so 350 becomes -10 and 180 stays 180. It
// makes a single subtraction, so the input must already lie in 0..360.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// The dial has two straight segments that meet at the idle pitch of 0.9. Below it the needle goes
// from 110 to 45, so 0.45 is halfway at 77.5; above it the needle goes from 45 to -105 by 1.1, so
// 1.0 is halfway at -30. Pitches beyond 1.1 stay at -105.
TEST(CockpitInstruments, EngineNeedleFollowsThePitchBelowAndAboveIdle) {
    struct Case {
        float pitch, expected;
    };
    for (Case c : {Case{0, 110}, Case{0.45f, 77.5f}, Case{0.9f, 45}, Case{1.0f, -30}, Case{1.1f, -105}, Case{1.4f, -105}})
        EXPECT_NEAR(AircraftControlInterface::EngineNeedleAngle(c.pitch, 0.9f, 1.1f), c.expected, 1e-3) << c.pitch;
    // A degenerate pitch range must not divide by zero.
    EXPECT_TRUE(std::isfinite(AircraftControlInterface::EngineNeedleAngle(1, 1, 1)));
    // With an idle pitch of 0 the lower segment has no width; a pitch beneath it must still read
    // the rest angle.
    EXPECT_EQ(AircraftControlInterface::EngineNeedleAngle(-0.1f, 0, 1), 110);
}

TEST(CockpitInstruments, AirspeedAndAltitudeNeedlesTurnOncePerScale) {
    // One metre a second is 0.621 * 3.6 = 2.2356 miles an hour, so 125 mph goes in as about 55.9.
    // The airspeed scale is 250 mph a turn and the altitude scale 1000 feet, with 3.28 feet to the
    // metre. The angles are negative and not wrapped: a full turn is -360, not 0.
    float mphToMetres = 1.0f / (0.621f * 3.6f);
    EXPECT_NEAR(AircraftControlInterface::AirspeedNeedleAngle(125 * mphToMetres), -180, 1e-3);
    EXPECT_NEAR(AircraftControlInterface::AirspeedNeedleAngle(250 * mphToMetres), -360, 1e-3);
    EXPECT_NEAR(AircraftControlInterface::AltitudeNeedleAngle(1000 / 3.28f), -360, 1e-3);
    EXPECT_NEAR(AircraftControlInterface::AltitudeNeedleAngle(0), 0, 1e-6);
}

// Builds a panel by hand from bare objects around the flight fixture's aircraft. The fixture owns
// the two channels, so a test can raise them itself and watch the panel respond.
class CockpitPanel : public FlightTests::FlightFixture {
public:
    std::unique_ptr<Foundation::Events::IControllableEventChannel> control =
        std::make_unique<Foundation::Events::IControllableEventChannel>();
    std::unique_ptr<Foundation::Events::EventChannel> disconnect = std::make_unique<Foundation::Events::EventChannel>();
    AircraftControlInterface* panel = nullptr;
    GameObject *root = nullptr, *rpm = nullptr, *speed = nullptr, *altitude = nullptr, *horizon = nullptr;
    GameObject* popup = nullptr;
    Toggle *gear = nullptr, *speedUp = nullptr;
    Seat* plane = nullptr;
    Seat* pilot = nullptr;

    CockpitPanel() {
        // The channels go into the globals before the panel exists, so they are there to be found
        // when it becomes active.
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        globals->OnControlObjectReceived = control.get();
        globals->OnAircraftDisconnect = disconnect.get();
        GameObject* go = rt->CreateGameObject("Cockpit");
        // The object stays inactive while its fields are filled in, so the panel does not start
        // with its widgets unset.
        go->SetActive(false);
        panel = go->AddComponent<AircraftControlInterface>();
        root = rt->CreateGameObject("Panel");
        rpm = rt->CreateGameObject("Rpm");
        speed = rt->CreateGameObject("Speed");
        altitude = rt->CreateGameObject("Altitude");
        horizon = rt->CreateGameObject("Horizon");
        popup = rt->CreateGameObject("Speed Boost");
        popup->SetActive(false);
        gear = rt->CreateGameObject("Gear")->AddComponent<Toggle>();
        speedUp = rt->CreateGameObject("Speed Up")->AddComponent<Toggle>();
        panel->_interface = root;
        panel->rpmZeiger = rpm;
        panel->speedZeiger = speed;
        panel->altitudeZeiger = altitude;
        panel->horizon = horizon;
        panel->speedBoostPopup = popup;
        panel->_gear = gear;
        panel->_speedUp = speedUp;
        go->SetActive(true);
        plane = rt->CreateGameObject("plane seat")->AddComponent<Seat>();
        plane->target = aircraft->gameObject();
        pilot = rt->CreateGameObject("pilot seat")->AddComponent<Seat>();
        // A bare object with no flight model, which stands for control passing to someone on foot.
        pilot->target = rt->CreateGameObject("Pilot");
        // Gives the new objects one frame before a test raises anything.
        rt->Step(Frame);
    }
};

TEST_F(CockpitPanel, ConnectedAircraftDrivesTheNeedlesAndThePilotFreezesThem) {
    // Nothing connected: the needles stay where they were authored.
    aircraft->transform()->SetPosition({0, 100, 0});
    // At 100 m the altitude needle would stand near -118 degrees, so a reading of zero proves that
    // nothing is driving it.
    rt->Step(Frame);
    EXPECT_EQ(panel->connectedAircraft(), nullptr);
    EXPECT_NEAR(Signed(altitude->transform()->localEulerAngles().z), 0, 1e-4);

    control->RaiseEvent(plane);
    EXPECT_EQ(panel->connectedAircraft(), aircraft);
    aircraft->transform()->SetPosition({0, 100, 0});
    rt->Step(Frame);
    // Read back after the step, since the aircraft may have moved during it and the needle shows
    // the height it had then.
    float height = aircraft->transform()->position().y;
    // Adding 720 keeps fmod's argument positive before the result is folded around zero. For 100
    // m, -118.08 + 720 = 601.92, which leaves 241.92, and Signed gives -118.08 again.
    float expected = Signed(std::fmod(AircraftControlInterface::AltitudeNeedleAngle(height) + 720, 360));
    EXPECT_NEAR(Signed(altitude->transform()->localEulerAngles().z), expected, 0.05);
    // No engine on this aircraft reads as a silent engine.
    EXPECT_NEAR(Signed(rpm->transform()->eulerAngles().z), 110, 0.05);
    Vector3 needle = altitude->transform()->localEulerAngles();

    // The pilot takes over: no aircraft, and the needles keep their last positions.
    control->RaiseEvent(pilot);
    EXPECT_EQ(panel->connectedAircraft(), nullptr);
    EXPECT_EQ(panel->connectedEngine(), nullptr);
    // At 400 m a driven needle would stand near -112 degrees, several degrees from where it was
    // left, so the tight tolerance below would catch it.
    aircraft->transform()->SetPosition({0, 400, 0});
    rt->Step(Frame);
    EXPECT_NEAR(altitude->transform()->localEulerAngles().z, needle.z, 1e-4);

    // Connects again first, so that the disconnect event has something to clear.
    control->RaiseEvent(plane);
    disconnect->RaiseEvent();
    EXPECT_EQ(panel->connectedAircraft(), nullptr);
    // Raising none through the channel clears it as well.
    control->RaiseEvent(plane);
    control->RaiseEvent(nullptr);
    EXPECT_EQ(panel->connectedAircraft(), nullptr);
}

// Seen from the cockpit the horizon turns against the bank and rises when the nose drops, moving along the
// plate's own tilted up axis.
TEST_F(CockpitPanel, HorizonPlateTurnsAgainstTheBankAndRisesWithTheNoseDown) {
    struct Case {
        const char* what;
        Vector3 euler;  // a positive z banks left, a positive x pitches the nose down
        float angle;
        Vector2 position;
    };
    // The plate's travel for one degree of pitch; the expected positions are written in terms of
    // it, so they hold if the constant is retuned.
    const float c = AircraftControlInterface::horizonC;
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
    // Keeps the physics step from moving or turning the aircraft out of the pose that each case
    // sets.
    body->isKinematic = true;
    control->RaiseEvent(plane);
    // Bank turns the plate and pitch slides it along its turned up axis. In a right bank of 30 the
    // plate stands at +30, so its up axis is (-sin 30, cos 30) = (-0.5, 0.866), and 10 degrees
    // nose down moves it 10 * c along that. Roll 330 is a right bank of 30, and pitch 350 is 10
    // degrees nose up.
    for (const Case& k : {Case{"right bank 30", {0, 0, 330}, 30, {0, 0}},
                          Case{"left bank 30", {0, 0, 30}, -30, {0, 0}},
                          Case{"nose down 10", {10, 0, 0}, 0, {0, 10 * c}},
                          Case{"nose up 10", {350, 0, 0}, 0, {0, -10 * c}},
                          Case{"nose down 10 in a right bank of 30", {10, 0, 330}, 30, {-10 * c * s30, 10 * c * c30}},
                          Case{"nose down 10 in a left bank of 30", {10, 0, 30}, -30, {10 * c * s30, 10 * c * c30}}}) {
        aircraft->transform()->SetPositionAndRotation({0, 100, 0}, Quaternion::Euler(k.euler));
        rt->Step(Frame);
        EXPECT_NEAR(Signed(horizon->transform()->localEulerAngles().z), k.angle, 0.05) << k.what;
        Vector3 at = horizon->transform()->localPosition();
        EXPECT_NEAR(at.x, k.position.x, 0.05) << k.what;
        EXPECT_NEAR(at.y, k.position.y, 0.05) << k.what;
        EXPECT_EQ(at.z, 0) << k.what;
    }
}

// The aircraft goes first, while it is still connected, and the panel must have let go of it a
// frame later.
TEST_F(CockpitPanel, ADestroyedPanelNoLongerListensAndADestroyedAircraftIsDropped) {
    control->RaiseEvent(plane);
    rt->DestroyImmediate(aircraft->gameObject());
    rt->Step(Frame);
    EXPECT_EQ(panel->connectedAircraft(), nullptr);
    rt->DestroyImmediate(panel->gameObject());
    // Nothing is asserted after these two events: a handler still registered would run on the
    // destroyed panel, so getting through them is the check.
    control->RaiseEvent(pilot);
    disconnect->RaiseEvent();
    rt->Step(Frame);
}

TEST_F(CockpitPanel, ActivatingShowsThePanelHidesOnFootPopupsAndLowersTheGear) {
    // The two popups belong to the on-foot interface, not to the panel, so activating the panel
    // has to reach across to it.
    auto* onFoot = rt->CreateGameObject("On Foot")->AddComponent<Game::UI::CharacterControlInterface>();
    onFoot->missionPopup = rt->CreateGameObject("Mission Popup");
    onFoot->sideMissionPopup = rt->CreateGameObject("Side Mission Popup");
    // Hidden beforehand, so that finding it active afterwards shows the call did it.
    root->SetActive(false);
    panel->ActivateInterface();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(onFoot->missionPopup->activeSelf());
    EXPECT_FALSE(onFoot->sideMissionPopup->activeSelf());
    EXPECT_TRUE(gear->isOn());
    panel->DeactivateInterface();
    EXPECT_FALSE(root->activeSelf());
}

// Goes through the three answers to a speed-up request in order, with the save data growing
// between them: notice, offer, accepted.
TEST_F(CockpitPanel, SpeedUpIsRefusedUntilTheDeliveriesAreDone) {
    auto save = Foundation::SaveData::instance();
    TestSupport::PlayCounter clicks{TestSupport::MakeInterfaceSounds(*rt)->click.Get()};

    // Nothing done yet: the notice, and the toggle goes back off.
    speedUp->SetIsOn(true);
    // The mode is requested by hand after setting the toggle, as this fixture does not wire the
    // two together; the core scene test below checks that binding.
    panel->SetSpeedUpMode(true);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(speedUp->isOn());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // A refused press makes exactly one click; putting the toggle back off adds none.
    EXPECT_EQ(clicks.Poll(), 1);

    // Mission 6 done: the offer to go to the side mission instead of the notice, still refused.
    popup->SetActive(false);
    auto* offer = rt->CreateGameObject("Side Mission Offer");
    // Starts hidden, so that its showing up can be credited to the refused request.
    offer->SetActive(false);
    rt->CreateGameObject("Side Mission Prompt")->AddComponent<Game::Systems::SideMissions::SideMissionPrompt>()->sideMissionPrompt =
        offer;
    // This entry alone changes the notice into the offer. The delivery list is still empty, so the
    // speed-up stays refused.
    save->missions().Add(6, 3);
    speedUp->SetIsOn(true);
    panel->SetSpeedUpMode(true);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_FALSE(speedUp->isOn());

    // All ten deliveries done: the game runs at double speed and back.
    for (int i = 0; i < 10; ++i) save->deliveryAgency().push_back(i);
    speedUp->SetIsOn(true);
    panel->SetSpeedUpMode(true);
    EXPECT_TRUE(speedUp->isOn());
    EXPECT_FLOAT_EQ(Time::timeScale(), 2);
    // The scale is held in two places, the engine's clock and the globals, and both have to change
    // together.
    EXPECT_FLOAT_EQ(Game::Core::GlobalVariables::FindInstance()->timeScale, 2);
    panel->SetSpeedUpMode(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// The authored panel in the core scene.
class CockpitContent : public ::testing::Test {
public:
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    AircraftControlInterface* panel = nullptr;

    // Loading is done here and not in a constructor because ASSERT needs a function that returns
    // void. If one fails, the test body is skipped, while TearDown still runs and turns stderr
    // logging back on.
    void SetUp() override {
        Log::SetStderrEnabled(false);
        JsonFile file = ContentLoader::ReadJsonFile(rt.ContentPath("scenes/core.json"));
        ASSERT_TRUE(file.ok) << file.error;
        rt.LoadSceneFromJson(file.value, "core");
        rt.Step(1.0 / 60);
        panel = AircraftControlInterface::FindInstance();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override { Log::SetStderrEnabled(true); }
};

// Every widget the panel reads is there and wired.
TEST_F(CockpitContent, TheCoreScenePanelIsCompleteAndItsSpeedUpToggleIsBound) {
    // Mixes accessors with public references, so this covers both ways of reaching a widget.
    for (GameObject* widget : {panel->interface(), panel->exitVehicle(), panel->gearPlaceHolder(), panel->pad(),
                               panel->speedBoostPopup.Get(), panel->rpmZeiger.Get(), panel->speedZeiger.Get(),
                               panel->altitudeZeiger.Get(), panel->horizon.Get()})
        EXPECT_NE(widget, nullptr);
    EXPECT_NE(panel->gear(), nullptr);
    EXPECT_NE(panel->speedUp(), nullptr);
    EXPECT_NE(panel->brake(), nullptr);
    EXPECT_NE(panel->throttleSetter(), nullptr);
    EXPECT_NE(panel->aircraftEngineSwitch.Get(), nullptr);
    // Hidden until an aircraft is connected.
    EXPECT_FALSE(panel->interface()->activeSelf());
    // The control mode shows or hides the stick through the pad's grandparent.
    EXPECT_EQ(panel->pad()->transform()->parent()->parent()->gameObject()->GetName(), "Stick Panel");

    // The panel has to be shown first: the popup is checked with activeInHierarchy, which also
    // depends on its parents.
    panel->ActivateInterface();
    // Only the toggle is touched here. That it springs back off and the popup appears shows that
    // its change event reaches the panel.
    panel->speedUp()->SetIsOn(true);
    EXPECT_FALSE(panel->speedUp()->isOn());
    EXPECT_TRUE(panel->speedBoostPopup->activeInHierarchy());
}

// The instrument captions stay readable whatever the needles and the horizon plate do, and over any ground:
// each sits on its own dark backing and nothing is drawn over it.
TEST_F(CockpitContent, InstrumentCaptionsHaveABackingAndNothingCoversThem) {
    panel->ActivateInterface();
    // Every needle pointing down through its caption, the plate pushed down over its own.
    for (GameObject* needle : {panel->rpmZeiger.Get(), panel->speedZeiger.Get(), panel->altitudeZeiger.Get()})
        needle->transform()->SetLocalEulerAngles({0, 0, 180});
    panel->horizon->GetComponent<RectTransform>()->anchoredPosition = {0, -60};
    // The step lets the new needle angles and plate position reach the draw lists read below.
    rt.Step(1.0 / 60);

    int captions = 0;
    // Items in a list are in drawing order, so the one before a caption lies directly beneath it
    // and those after it are painted over it.
    for (const UICanvasDrawList& list : rt.System<UISystem>().DrawLists())
        for (size_t i = 0; i < list.items.size(); ++i) {
            const UIDrawItem& text = list.items[i];
            GameObject* label = text.object.Get();
            if (text.kind != UIDrawItem::Kind::Text || label == nullptr) continue;
            Transform* parent = label->transform()->parent();
            // Captions are recognised by a parent object named Caption; other texts are passed
            // over.
            if (parent == nullptr || parent->gameObject()->GetName() != "Caption") continue;
            ++captions;
            std::string name = text.text;
            // Protects the i - 1 below: the index is unsigned and would wrap round at 0.
            ASSERT_GT(i, 0u);
            const UIDrawItem& backing = list.items[i - 1];
            EXPECT_EQ(backing.object.Get(), parent->gameObject()) << name;
            EXPECT_GE(backing.colour.a, 0.8f) << name;
            // The three channels are added up: (0.1, 0.1, 0.15) gives 0.35 and passes, while a
            // grey of 0.2 each gives 0.6 and fails.
            EXPECT_LT(backing.colour.r + backing.colour.g + backing.colour.b, 0.5f) << name << ": a dark backing";
            // Any later item in the same list whose rectangle touches the backing fails, however
            // transparent it is.
            for (size_t j = i + 1; j < list.items.size(); ++j)
                EXPECT_FALSE(list.items[j].rect.Overlaps(backing.rect))
                    << name << " is covered by " << (list.items[j].object ? list.items[j].object->GetName() : "?");
        }
    // Guards against a renamed or missing caption, which the loop would otherwise skip without a
    // word.
    EXPECT_EQ(captions, 5) << "THR, RPM, MPH, ALT and ATT";
}

// The free-look pivot on its own: no flight model needed.
class CameraRotatorTest : public ::testing::Test {
public:
    // Declared first because the scene and the body below are created through it during
    // initialisation.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Scene* scene = rt.CreateScene("look");
    GameObject* body = rt.CreateGameObject("Body", scene);
    Game::Control::CameraRotator* pivot = nullptr;

    // The game clock, which times the auto-reset.
    void StartGameClock() { rt.CreateGameObject("Globals", scene)->AddComponent<Game::Core::GlobalVariables>(); }

    // The angles and settings are put in place while the object is inactive, so that the pivot
    // starts with them. The pivot member is replaced on each call, so a test that makes a second
    // one destroys the first beforehand.
    Game::Control::CameraRotator* Make(bool hasInitRot, Vector3 startEuler = {}) {
        GameObject* go = rt.CreateGameObject("Pivot", scene);
        go->SetActive(false);
        go->transform()->SetEulerAngles(startEuler);
        pivot = go->AddComponent<Game::Control::CameraRotator>();
        pivot->p = body;
        pivot->verticalRotation = true;
        pivot->hasInitRot = hasInitRot;
        go->SetActive(true);
        rt.Step(1.0 / 60);
        return pivot;
    }
};

TEST_F(CameraRotatorTest, PitchStopsAtItsLimitsWhileTheHeadingTurnsFreely) {
    Make(false);
    // Far more drag than the range needs, so the value has to be stopped by the limit. The lower
    // limit reads 330 because angles are kept in 0..360, which makes it 30 degrees below level.
    for (int i = 0; i < 2000; ++i) pivot->RotateCam({0, -10});
    EXPECT_NEAR(pivot->b.x, 40, 1e-3);
    for (int i = 0; i < 2000; ++i) pivot->RotateCam({0, 10});
    EXPECT_NEAR(pivot->b.x, 330, 1e-3);
    // 900 pixels at 0.2 degrees each: half a turn, kept in 0..360.
    for (int i = 0; i < 9; ++i) pivot->RotateCam({100, 0});
    EXPECT_NEAR(pivot->b.x, 330, 1e-3);
    EXPECT_NEAR(pivot->b.y, 180, 1e-2);
    // Another 1800 pixels at 0.2 degrees is exactly 360, so the heading must come back to 180 and
    // not grow to 540.
    for (int i = 0; i < 18; ++i) pivot->RotateCam({100, 0});
    EXPECT_NEAR(pivot->b.y, 180, 1e-2);
    EXPECT_EQ(pivot->a, pivot->b);

    pivot->verticalRotation = false;
    // The same direction of drag raised the pitch before, so a value still at 330 shows that the
    // switch blocks it.
    pivot->RotateCam({0, -100});
    EXPECT_NEAR(pivot->b.x, 330, 1e-3);
}

TEST_F(CameraRotatorTest, ThePivotFollowsItsObjectUnlessItKeepsItsOwnAngles) {
    Make(false);
    body->transform()->SetEulerAngles({0, 90, 0});
    // The drag adds to the body's heading: 90 + 50 * 0.2 = 100.
    pivot->RotateCam({50, 0});  // 10 degrees of heading
    rt.Step(1.0 / 60);
    EXPECT_NEAR(pivot->transform()->eulerAngles().y, 100, 1e-2);

    rt.DestroyImmediate(pivot->gameObject());
    Make(true, {0, 30, 0});
    EXPECT_NEAR(pivot->b.y, 30, 1e-3);
    EXPECT_NEAR(pivot->a.y, 30, 1e-3);
    // Turning the body to 200 must leave this pivot at its starting 30, where the first one would
    // have followed.
    body->transform()->SetEulerAngles({0, 200, 0});
    rt.Step(1.0 / 60);
    EXPECT_NEAR(pivot->transform()->eulerAngles().y, 30, 1e-2);
}

TEST_F(CameraRotatorTest, AutoResetWaitsForTheIdleDelayThenEasesBack) {
    StartGameClock();
    Make(false);
    pivot->autoReset = true;
    pivot->RotateCam({200, 0});  // 40 degrees
    // The value is untouched after 0.4 seconds and already easing after 0.7, which brackets the
    // idle delay without fixing its exact length.
    rt.StepSeconds(0.4, 1.0 / 60);
    EXPECT_NEAR(pivot->b.y, 40, 1e-3);
    rt.StepSeconds(0.3, 1.0 / 60);
    float eased = pivot->b.y;
    EXPECT_LT(eased, 40);
    EXPECT_GT(eased, 0);
    rt.StepSeconds(5, 1.0 / 60);
    // The angle may settle just under 360 as well as just over 0, so it is folded around zero
    // before the comparison: 359.8 counts as -0.2.
    EXPECT_LT(Signed(pivot->b.y), 0.5f);
    EXPECT_GT(Signed(pivot->b.y), -0.5f);
    EXPECT_LT(Signed(pivot->a.y), 0.5f);
}

TEST_F(CameraRotatorTest, TheIdleTimeIsMeasuredOnTheGameClock) {
    // The game clock starts with its keeper, two seconds after the engine's.
    rt.StepSeconds(2);
    StartGameClock();
    Make(false);
    pivot->autoReset = true;
    rt.StepSeconds(1);
    pivot->RotateCam({200, 0});
    EXPECT_FLOAT_EQ(pivot->lastMoved, Game::Core::GlobalVariables::time());
    // The engine's clock is about two seconds ahead by now, so a time stamp taken from it would
    // fail here.
    EXPECT_LT(pivot->lastMoved, Time::time() - 1.5f);
    // Same bracket as before. Had the idle time been reckoned by mixing the two clocks, the offset
    // of two seconds would already exceed the delay and the pivot would start back too early.
    rt.StepSeconds(0.4);
    EXPECT_NEAR(pivot->b.y, 40, 1e-3);
    rt.StepSeconds(0.3);
    EXPECT_LT(pivot->b.y, 40);
}

}  // namespace
