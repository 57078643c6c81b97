/*
 * Checks how the pilot moves on foot, under the parachute and in and out of vehicles, mostly by
 * comparing the distance or angle covered in a known number of frames with a speed. Sixty steps
 * make one second, so a displacement over 60 steps is a speed per second. Vehicle tests follow one
 * path: a vehicle is chosen, the pilot walks or boards at once, sits, and leaves again. The
 * fixture records what arrives on the control channel, which tells boarding apart from a walk that
 * merely stopped. Tables of cases build a new world for each row wherever leftovers would disturb
 * the counts.
 */
#include <cmath>

#include "tests/support/PilotFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "game/missions/MissionInterface.h"

using namespace Engine;
using Game::Core::CharacterMovement;

namespace PlayerTests {
namespace {

struct CharacterMovementTest : PilotFixture {};

// Degrees about the vertical axis, with the height of the vector ignored: +z gives 0, +x gives 90
// and -x gives -90. The result jumps between 180 and -180 at -z, so headings near there need
// DeltaAngle for comparison.
float Heading(const Vector3& f) { return std::atan2(f.x, f.z) * Mathf::Rad2Deg; }

// Every way a walk to a vehicle ends raises the stopped event once; only boarding raises the control channel.
TEST_F(CharacterMovementTest, EachEndOfAWalkToAVehicleRaisesTheStoppedEventOnce) {
    // The first two ends abandon the walk and must not board. The other four count as arriving.
    enum class End { Stick, TargetGone, Near, TouchVehicle, TouchPlaneTube, TouchDock };
    struct Case {
        const char* name;
        End end;
        bool boards;
    };
    const Case cases[] = {{"stick", End::Stick, false},          {"target gone", End::TargetGone, false},
                          {"under 2 away", End::Near, true},     {"touches a Vehicle collider", End::TouchVehicle, true},
                          {"touches a PlaneTube collider", End::TouchPlaneTube, true},
                          {"touches a Dock collider", End::TouchDock, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boardings and stopped events are counted from zero in each case, so nothing of the
        // previous case may remain.
        NewWorld();
        Ground();
        Pilot({0, 0, 0}, 3);
        // Far enough that only the end under test can happen first.
        Vehicle* target = MakeVehicle("Target", {0, 0, c.end == End::Near ? 6.0f : 60.0f});
        if (c.end == End::Near) {
            // Nothing to touch on the way: only the distance can end it.
            target->gameObject()->SetLayer(0);
            target->GetComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        }
        if (c.end == End::TouchVehicle || c.end == End::TouchPlaneTube || c.end == End::TouchDock) {
            // The wall's near face is at z 2.5, across the path and well before the target. It
            // gets just one mark, a layer or a tag, so each case shows that this mark alone ends
            // the walk.
            auto* wall = Object("Wall", {0, 1, 3})->AddComponent<BoxCollider>();
            wall->size = {6, 2, 1};
            if (c.end == End::TouchVehicle) wall->gameObject()->SetLayer(VehicleLayer);
            if (c.end == End::TouchPlaneTube) wall->gameObject()->SetLayer(PlaneTubeLayer);
            if (c.end == End::TouchDock) wall->gameObject()->SetTag("Dock");
        }
        int stopped = 0;
        // Subscribed before the walk begins, so that an end raised at once would be counted too.
        movement->OnCharacterStoppedGoingTowardvehicle.Subscribe([&] { ++stopped; });
        // The false asks for a walk instead of boarding on the spot.
        movement->EnterSelectedVehicle(target, false);
        ASSERT_TRUE(movement->isCharacterGoingTowardsVehicle());
        Steps(5);
        // A light push is enough: any deliberate stick input during the walk is meant to give
        // control back to the player.
        if (c.end == End::Stick) movement->SetDirection({0, 0, 0.2f});
        if (c.end == End::TargetGone) rt->DestroyImmediate(target->gameObject());
        // Two seconds leave time for the slower ends, and also for a second event that would be
        // wrong.
        Steps(120);
        EXPECT_EQ(stopped, 1);
        EXPECT_FALSE(movement->isCharacterGoingTowardsVehicle());
        EXPECT_EQ(movement->isInVehicle, c.boards);
        ASSERT_EQ(boardings.size(), c.boards ? 1u : 0u);
        if (c.boards) {
            EXPECT_EQ(boardings[0], target);
        }
    }
}

TEST_F(CharacterMovementTest, TheWalkToAVehicleHeadsForItAndTurnsToFaceIt) {
    Ground();
    Pilot({0, 0, 0}, 3);
    Vehicle* target = MakeVehicle("Target", {40, 0, 0});
    movement->EnterSelectedVehicle(target, false);
    // The full 1.5 units appear along x although the turn takes the first 15 frames, so the walk
    // heads straight for the target and does not follow the facing.
    Steps(30);
    // 360 degrees a second: facing east (90) after a quarter of a second, and 0.5 s at 3 a second covered.
    EXPECT_NEAR(Heading(movement->transform()->forward()), 90, 0.5f);
    EXPECT_NEAR(Feet().x, 1.5f, 0.05f);
    EXPECT_NEAR(Feet().y, 0, 0.1f);
    // Instant: boards at once, wherever it is.
    movement->EnterSelectedVehicle(target, true);
    EXPECT_TRUE(movement->isInVehicle);
    EXPECT_EQ(boardings.size(), 1u);
}

TEST_F(CharacterMovementTest, EnterClosestVehicleTakesTheNearestOnlyWhenItIsUnlocked) {
    struct Case {
        const char* name;
        float nearDistance, farDistance;
        bool nearUnlocked;
        const char* walksTo;  // nullptr: no walk
        const char* stored;
    };
    // A locked nearest vehicle is still stored as the target although no walk starts. The limit of
    // 1000 is itself out of reach, and in the tie the vehicle made first wins.
    const Case cases[] = {
        {"nearest unlocked", 20, 30, true, "Near", "Near"},
        {"a locked nearest blocks the farther one", 20, 30, false, nullptr, "Near"},
        {"1000 away is out of reach", 1000, 1200, true, nullptr, nullptr},
        {"ties keep the earlier entry", 25, 25, true, "Near", "Near"},
    };
    // The ground reaches 2000 units each way, beyond the farthest vehicle at 1200.
    Ground({0, -0.5f, 0}, {4000, 1, 4000});
    Pilot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movement->vehicleChecker->vehicles().clear();
        Vehicle* nearOne = MakeVehicle("Near", {0, 0, c.nearDistance});
        Vehicle* farOne = MakeVehicle("Far", {0, 0, -c.farDistance});
        nearOne->unlocked = c.nearUnlocked;
        // One pilot serves all the cases, so a walk begun by an earlier row would otherwise still
        // count as going.
        movement->_isCharacterGoingtowardsVehicle = false;
        movement->EnterClosestVehicle();
        EXPECT_EQ(movement->isCharacterGoingTowardsVehicle(), c.walksTo != nullptr);
        Component* stored = movement->targetVehicle.Get();
        // A missing target and a missing expectation both become the empty string, so one
        // comparison covers either case.
        EXPECT_EQ(stored != nullptr ? stored->GetName() : "", c.stored != nullptr ? c.stored : "");
        rt->DestroyImmediate(nearOne->gameObject());
        rt->DestroyImmediate(farOne->gameObject());
    }
}

TEST_F(CharacterMovementTest, WalkingGoesAlongTheFacingBackwardsAtAQuarterAndTurnsInPlaceWithoutFalling) {
    Ground();
    Pilot({0, 0, 0}, 2);
    // 2.5 x speed a second forward, a quarter of it backwards, still facing forward.
    movement->SetDirection({0, 0, 1});
    Steps(60);
    EXPECT_NEAR(Feet().z, 5, 0.1f);
    movement->SetDirection({0, 0, -1});
    // Forward took the pilot to 5. A second backwards at a quarter of that speed takes off 1.25
    // and leaves 3.75.
    Steps(60);
    EXPECT_NEAR(Feet().z, 5 - 1.25f, 0.1f);
    EXPECT_NEAR(Heading(movement->transform()->forward()), 0, 0.01f);
    EXPECT_NEAR(Feet().y, 0, 0.1f);

    // Turning in place: 270 degrees a second to the right, and no gravity while only turning, even in the air.
    movement->transform()->SetPosition({0, 50, 0});
    movement->SetDirection({1, 0, 0});
    // 20 frames are a third of a second, and 270 degrees a second then gives 90. The height must
    // stay exactly 50, since one frame of gravity would already change it.
    Steps(20);
    EXPECT_NEAR(Heading(movement->transform()->forward()), 90, 0.5f);
    EXPECT_FLOAT_EQ(Feet().y, 50);
}

TEST_F(CharacterMovementTest, WalkingOffALedgeLandsOnTheGroundBelowWithoutPassingThrough) {
    Ground({0, -0.5f, 0}, {400, 1, 400});
    // A plateau 30 high whose edge is 1 ahead.
    auto* plateau = Object("Plateau", {0, 15, -99})->AddComponent<BoxCollider>();
    // Centred at z -99 and 200 long, the plateau ends at z 1, and its top lies at 15 + 15 = 30,
    // level with the pilot's feet.
    plateau->size = {20, 30, 200};
    Pilot({0, 30, 0}, 2);
    movement->SetDirection({0, 0, 1});
    // Stops at the first frame near the ground, so the check that follows sees the landing itself.
    // The later 30 frames then look for sinking.
    for (int i = 0; i < 60 && Feet().y > 1; ++i) Steps(1);
    EXPECT_NEAR(Feet().y, 0, 0.2f);
    Steps(30);
    EXPECT_NEAR(Feet().y, 0, 0.2f) << "the whole fall speed each frame must not carry it through the ground";
    EXPECT_GT(Feet().z, 1);
}

TEST_F(CharacterMovementTest, TheParachuteGlidesAndSinksByTheStick) {
    struct Case {
        const char* name;
        float stick;
        float glide;  // times speed
        float sink;
    };
    // Sink does not grow evenly with the stick: neutral gives 3.625, far nearer to the 2 of full
    // back than to the 15 of full forward. A straight line between the two ends would give 8.5 and
    // fail.
    const Case cases[] = {{"full forward", 1, 9, 15}, {"neutral", 0, 6, 3.625f}, {"full back", -1, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        // At most 16 seconds at 15 a second are flown, about 240 units, so 5000 leaves ample
        // height.
        Pilot({0, 5000, 0}, 2);
        movement->SetParachuting(true);
        movement->SetDirection({0, 0, c.stick});
        Steps(900);  // the smoothed stick settles
        Vector3 before = Feet();
        Steps(60);
        Vector3 moved = Feet() - before;
        // The pilot's speed is 2, so the table's 9, 6 and 3 mean 18, 12 and 6 units a second.
        EXPECT_NEAR(moved.z, c.glide * 2, 0.05f);
        EXPECT_NEAR(-moved.y, c.sink, 0.05f);
    }
}

TEST_F(CharacterMovementTest, TheParachuteTurnsAndBanksIntoTheTurn) {
    Pilot({0, 5000, 0}, 2);
    movement->SetParachuting(true);
    movement->SetDirection({1, 0, 0});
    Steps(900);
    const float before = Heading(movement->transform()->forward());
    Steps(60);
    // DeltaAngle is needed because the pilot has turned through more than a full circle by now,
    // and the heading may wrap during the measured second.
    EXPECT_NEAR(Mathf::DeltaAngle(before, Heading(movement->transform()->forward())), 30, 0.5f);
    EXPECT_NEAR(movement->parachuteAngle, -30, 0.01f);
    // A bank of -30 may be read back as 330, and DeltaAngle brings both to -30.
    EXPECT_NEAR(Mathf::DeltaAngle(0, movement->transform()->eulerAngles().z), -30, 0.1f);
}

TEST_F(CharacterMovementTest, ParachuteSwitchShowsTheCanopyAndCameras) {
    Pilot();
    GameObject* walkCam = Object("Walk Cam", {});
    GameObject* chuteCam = Object("Chute Cam", {});
    // The parachute camera starts switched off, so the first check proves that it was switched on.
    chuteCam->SetActive(false);
    movement->defaultCam = walkCam;
    movement->parachuteCam = chuteCam;
    movement->SetParachuting(true);
    EXPECT_FALSE(walkCam->activeSelf());
    EXPECT_TRUE(chuteCam->activeSelf());
    movement->SetParachuting(false);
    EXPECT_TRUE(walkCam->activeSelf());
    EXPECT_FALSE(chuteCam->activeSelf());
}

TEST_F(CharacterMovementTest, FootstepsSoundAtMostEveryFifthOfASecondAndOnlyWithClips) {
    GameObject* go = rt->CreateGameObject("Walker");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    auto* walker = go->AddComponent<CharacterMovement>();
    go->SetActive(true);
    // Half a second passes first, so the minimum interval cannot be what keeps the first call
    // silent.
    Steps(30);
    walker->PlayFootStep();
    EXPECT_TRUE(source->oneShotVoices().empty()) << "no footstep clips";
    std::unique_ptr<AudioClip> step = AudioClip::Tone("step", 200, 2);
    walker->footsteps.emplace_back(step.get());
    walker->PlayFootStep();
    // A second call in the same frame falls within the interval and must add no voice.
    walker->PlayFootStep();
    EXPECT_EQ(source->oneShotVoices().size(), 1u);
    Steps(6);  // 0.1 s
    walker->PlayFootStep();
    EXPECT_EQ(source->oneShotVoices().size(), 1u);
    // With the 6 frames before, this makes 13, about 0.217 s. Twelve would land exactly on the
    // limit of 0.2 s, where rounding could decide.
    Steps(7);
    walker->PlayFootStep();
    EXPECT_EQ(source->oneShotVoices().size(), 2u);
}

TEST_F(CharacterMovementTest, SittingSnapsToTheSeatAndRidesAlong) {
    Ground();
    Pilot();
    Vehicle* plane = MakeVehicle("Plane", {10, 0, 10});
    // The turn makes the seat's offset differ between the vehicle's own axes and the world's, so a
    // seat placed without the vehicle's rotation would be caught.
    plane->transform()->SetEulerAngles({0, 90, 0});
    movement->EnterSelectedVehicle(plane, true);
    // Called without an argument, it uses the vehicle that the boarding call has just chosen.
    movement->SitInVehicle();
    EXPECT_FALSE(movement->GetComponent<CharacterController>()->enabled());
    EXPECT_EQ(movement->transform()->parent(), plane->transform());
    EXPECT_NEAR(Vector3::Distance(Feet(), plane->transform()->Find("Sit")->position()), 0, 1e-4f);
    // No frame is stepped before the check: the pilot follows purely as a child of the plane. The
    // seat is 0.5 along the plane's facing, now +x, hence 20.5.
    plane->transform()->SetPosition({20, 0, 10});
    EXPECT_NEAR(Feet().x, 20.5f, 1e-3f);
    // Without a seat the pilot takes the vehicle's own pose.
    GameObject* bare = Object("Bare", {-5, 2, 0});
    movement->SitInVehicle(bare->transform());
    EXPECT_NEAR(Vector3::Distance(Feet(), {-5, 2, 0}), 0, 1e-4f);
}

TEST_F(CharacterMovementTest, LeavingPutsThePilotFrontLeftOnGroundOrWaterOrADock) {
    struct Case {
        const char* name;
        bool overWater, docks, parachuting, sphere;
        Vector3 expected;
    };
    // The vehicle at (0, 0, 0) facing +z with a sphere of radius 10: front-left is (-5, ., 5).
    const Case cases[] = {
        {"ground", false, false, false, true, {-5, 0.3f, 5}},
        {"water without docks", true, false, false, true, {-5, 0.3f, 5}},
        {"water with docks", true, true, false, true, {31, 1, 0}},
        {"while parachuting", false, false, true, true, {-5, 0, 5}},
        {"no sphere collider", false, false, false, false, {0, 0.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        GameObject* core = Object("S_Core", {});
        if (c.overWater) Sea({0, 0, 0});
        else Ground();
        if (c.docks) {
            for (Vector3 at : {Vector3{31, 1, 0}, Vector3{80, 1, 0}}) {
                GameObject* pos = Object("Dock Position", at);
                pos->SetTag("DockPos");
                // The docks are turned so that the check below can tell that the pilot takes over
                // the dock's rotation as well as its place.
                pos->transform()->SetEulerAngles({0, 90, 0});
            }
        }
        // A trigger volume on a ground layer above the landing point: the downward ray passes through it.
        auto* zone = Object("Zone", {-5, 50, 5})->AddComponent<BoxCollider>();
        // The zone spans y 45 to 55 and covers both (-5, 5) and (0, 0), so a ray that stopped at
        // triggers would leave the pilot some 50 units too high in any case that looks for ground.
        zone->size = {30, 10, 30};
        zone->isTrigger = true;
        Pilot({40, 0, 40});
        if (c.overWater) movement->transform()->SetPosition({40, 200, 40});
        // A radius of 0 stands for a vehicle without a sphere collider.
        Vehicle* plane = MakeVehicle("Plane", {0, 0, 0}, c.sphere ? 10.0f : 0.0f);
        movement->EnterSelectedVehicle(plane, true);
        movement->SitInVehicle();
        if (c.parachuting) movement->SetParachuting(true);
        auto* mission = Game::UI::MissionInterface::Instance();
        // Starting from another state makes the change to ON_FOOT visible.
        mission->ingameState = Game::UI::MissionInterface::INGAME_STATE::FREEFLIGHT;
        movement->ExitVehicle();
        EXPECT_FALSE(movement->isInVehicle);
        EXPECT_EQ(mission->ingameState, Game::UI::MissionInterface::INGAME_STATE::ON_FOOT);
        EXPECT_NEAR(Vector3::Distance(Feet(), c.expected), 0, 0.01f) << Feet().x << " " << Feet().y << " " << Feet().z;
        EXPECT_TRUE(movement->GetComponent<CharacterController>()->enabled());
        // Leaving returns the pilot to S_Core, which is why each world creates that object first.
        EXPECT_EQ(movement->transform()->parent(), core->transform());
        EXPECT_TRUE(movement->vehicleChecker->vehicles().empty());
        if (c.docks) {
            EXPECT_NEAR(Heading(movement->transform()->forward()), 90, 0.01f);
        } else {
            EXPECT_NEAR(Vector3::Angle(movement->transform()->up(), Vector3::Up()), 0, 0.01f);
        }
        // A second call is harmless.
        movement->ExitVehicle();
        EXPECT_NEAR(Vector3::Distance(Feet(), c.expected), 0, 0.01f);
    }
}

// With no ground in the world the downward search finds nothing, and without a sphere there is no
// side step, so the pilot must end exactly at the vehicle's position, without the 0.3 lift.
TEST_F(CharacterMovementTest, LeavingWithNothingBelowStaysAtTheVehiclesHeight) {
    Pilot({0, 0, 0});
    Vehicle* plane = MakeVehicle("Plane", {0, 500, 0}, 0);
    movement->EnterSelectedVehicle(plane, true);
    movement->SitInVehicle();
    movement->ExitVehicle();
    EXPECT_NEAR(Vector3::Distance(Feet(), {0, 500, 0}), 0, 1e-3f);
}

}  // namespace
}  // namespace PlayerTests
