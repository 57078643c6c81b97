/*
 * Checks which vehicles are tracked beside the walking pilot and when the button for entering one
 * appears. Contacts reach the checker's list either through direct calls to its trigger callbacks
 * or through a real trigger volume and physics steps, and reading the list drops destroyed
 * entries. A check that runs at most once a second weighs the listed vehicles against the save's
 * owned aircraft and their distance from the pilot, then switches the button.
 */
#include "tests/support/PilotFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/player/CharacterControlInterface.h"

using namespace Engine;
using Game::Core::VehicleChecker;

namespace PlayerTests {
namespace {

struct VehicleCheckerTest : PilotFixture {
    GameObject* button = nullptr;
    void SetUp() override {
        auto* screen = rt->CreateGameObject("On Foot")->AddComponent<Game::UI::CharacterControlInterface>();
        button = rt->CreateGameObject("Enter Vehicle");
        screen->entervehicle = button->AddComponent<Button>();
        button->SetActive(false);
        Ground();
        Pilot();
    }
    VehicleChecker* checker() { return movement->vehicleChecker.Get(); }
};

TEST_F(VehicleCheckerTest, TheListHoldsEachVehicleOnceAndNeverThePlayer) {
    Vehicle* plane = MakeVehicle("Plane", {0, 0, 30}, 10, false);
    auto* wing = plane->gameObject()->AddComponent<BoxCollider>();
    checker()->OnTriggerEnter(plane->GetComponent<BoxCollider>());
    // A second collider of the same object finds the vehicle already listed and adds nothing.
    checker()->OnTriggerEnter(wing);
    // A collider whose object carries no controllable, and one tagged like the player.
    checker()->OnTriggerEnter(Ground());
    Vehicle* other = MakeVehicle("Other", {0, 0, -30}, 10, false);
    other->gameObject()->SetTag("Player");
    checker()->OnTriggerEnter(other->GetComponent<BoxCollider>());
    ASSERT_EQ(checker()->vehicles().size(), 1u);
    EXPECT_EQ(checker()->vehicles()[0].Get(), plane);
    // One collider leaving removes the vehicle, even though its other collider never left:
    // contacts are not counted per collider.
    checker()->OnTriggerExit(wing);
    EXPECT_TRUE(checker()->vehicles().empty());
    // A destroyed entry leaves at the next read, without a trigger exit.
    checker()->OnTriggerEnter(plane->GetComponent<BoxCollider>());
    rt->DestroyImmediate(plane->gameObject());
    EXPECT_TRUE(checker()->vehicles().empty());
}

TEST_F(VehicleCheckerTest, TheTriggerOnThePilotsChildFindsParkedAircraft) {
    auto* volume = checker()->gameObject()->AddComponent<SphereCollider>();
    volume->radius = 6;
    volume->isTrigger = true;
    Vehicle* parked = MakeVehicle("Parked", {0, 0, 20}, 10, false);
    Vehicle* body = MakeVehicle("On Wheels", {0, 0, -20}, 10, false);
    body->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    Steps(3);
    EXPECT_TRUE(checker()->vehicles().empty());
    // From z = 17 the sphere of radius 6 spans 11 to 23 and touches the first aircraft; the jump
    // to -17 leaves it and reaches the second. The three steps at each stop let physics report
    // both the exit and the entry.
    for (float z : {17.0f, -17.0f}) {
        movement->transform()->SetPosition({0, 0, z});
        Steps(3);
    }
    ASSERT_EQ(checker()->vehicles().size(), 1u) << "left the first, now beside the second";
    EXPECT_EQ(checker()->vehicles()[0].Get(), body);
    movement->transform()->SetPosition({0, 0, 17});
    Steps(3);
    ASSERT_EQ(checker()->vehicles().size(), 1u);
    EXPECT_EQ(checker()->vehicles()[0].Get(), parked);
}

TEST_F(VehicleCheckerTest, TheButtonShowsForAnOwnedVehicleWithinReachOnceASecond) {
    struct Case {
        const char* name;
        const char* vehicle;
        float distance;
        bool shown;
    };
    // The save owns the Cessna only.
    const Case cases[] = {{"owned and near", "Cessna 172", 30, true},
                          {"not owned", "Jet", 30, false},
                          {"owned but 1000 away", "Cessna 172", 1000, false}};
    // The first case leaves the button shown, so the second also checks that it is hidden again.
    // Each run lasts 1.05 s to be sure of including one check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checker()->vehicles().clear();
        Vehicle* v = MakeVehicle("V", {0, 0, c.distance});
        v->label = c.vehicle;
        rt->StepSeconds(1.05);
        EXPECT_EQ(button->activeSelf(), c.shown);
        rt->DestroyImmediate(v->gameObject());
    }
    // Shown, then the vehicle goes: hidden within the next second, not before the check comes round.
    checker()->vehicles().clear();
    Vehicle* v = MakeVehicle("Cessna 172", {0, 0, 20});
    rt->StepSeconds(1.05);
    ASSERT_TRUE(button->activeSelf());
    // Restarts the second at this moment, so 30 steps stay inside it and 70 run past it. Without
    // this, the time left would depend on when the previous check fell.
    checker()->lastTime = Game::Core::GlobalVariables::time();
    rt->DestroyImmediate(v->gameObject());
    Steps(30);
    EXPECT_TRUE(button->activeSelf()) << "checked at most once a second";
    Steps(40);
    EXPECT_FALSE(button->activeSelf());
    // Order does not matter: an unowned entry ahead of an owned one still shows it.
    Vehicle* jet = MakeVehicle("Jet", {0, 0, 10});
    jet->label = "Jet";
    MakeVehicle("Cessna", {0, 0, 40})->label = "Cessna 172";
    rt->StepSeconds(1.05);
    EXPECT_TRUE(button->activeSelf());
}

}  // namespace
}  // namespace PlayerTests
