/*
 * Exercises the pilot loader: when a pilot is created from a template, which one, where it is
 * parented, and who holds control afterwards. The setup wires one control channel into the
 * globals, the input system and the templates, so a pilot that gains control or a vehicle that is
 * entered shows up as the input system's control object. Tests then change the saved choice, the
 * in-game flag or the mission flag, raise a channel or call the loader, and step frames until the
 * delayed work has run. The last test needs no loader and checks a passenger that walks into an
 * aircraft.
 */
#include "tests/support/PilotFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputReader.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/EventChannel.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterLoader.h"
#include "game/player/Passenger.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerLocationManager.h"

using namespace Engine;
using Game::Core::CharacterLoader;

namespace PlayerTests {
namespace {

// Two character templates under a core root, the input system on the control channel.
struct CharacterLoaderTest : PilotFixture {
    // The fixture owns both channels and the reader. The game objects get plain pointers to them.
    std::unique_ptr<Foundation::Events::IControllableEventChannel> control =
        std::make_unique<Foundation::Events::IControllableEventChannel>();
    std::unique_ptr<Foundation::Events::EventChannel> disconnected = std::make_unique<Foundation::Events::EventChannel>();
    std::unique_ptr<Game::Input::InputReader> reader = std::make_unique<Game::Input::InputReader>();
    CharacterLoader* loader = nullptr;
    GameObject* core = nullptr;
    Game::Core::GlobalVariables* globals = nullptr;

    // Order matters here: the globals get their channels first, and the input system stays
    // inactive until its reader and channel are set, so it never runs half wired.
    void SetUp() override {
        Ground();
        globals = Game::Core::GlobalVariables::Instance();
        globals->OnControlObjectReceived = control.get();
        globals->OnAircraftDisconnect = disconnected.get();
        GameObject* inputs = rt->CreateGameObject("Input System");
        inputs->SetActive(false);
        auto* system = inputs->AddComponent<Game::Input::InputSystem>();
        system->_inputReader = reader.get();
        system->OnControlObjectReceived = control.get();
        system->desktopControls = false;
        inputs->SetActive(true);
        // The loader hangs below S_Core because a new pilot is expected to get the loader's
        // parent, not the loader itself, as its own parent.
        core = Object("S_Core", {});
        GameObject* holder = Object("Character Loader", {});
        holder->transform()->SetParent(core->transform());
        loader = holder->AddComponent<CharacterLoader>();
        for (const char* name : {"Pilot A", "Pilot B"}) {
            // Kept as templates are: in the storage scene, where nothing runs and finds do not look.
            GameObject* t = rt->CreateGameObject(name, &rt->storageScene());
            // Pilots() searches by this tag. The templates carry it too, but they stay out of the
            // count because they sit in the storage scene.
            t->SetTag("Player");
            t->AddComponent<CharacterController>()->center = {0, 1, 0};
            auto* m = t->AddComponent<Game::Core::CharacterMovement>();
            m->OnVehicleEnter = control.get();
            t->AddComponent<Game::Core::PlayerInput>()->OnPlayerGainedControl = control.get();
            // The order of this list gives the saved choice its meaning: 0 is Pilot A and 1 is
            // Pilot B.
            loader->characters.emplace_back(t);
        }
        Steps(1);
    }
    std::vector<GameObject*> Pilots() { return GameObject::FindGameObjectsWithTag("Player"); }
    Game::Input::InputSystem* System() { return Game::Input::InputSystem::FindInstance(); }
};

TEST_F(CharacterLoaderTest, EnteringTheGameCreatesTheChosenPilotOnceBelowTheLoadersParent) {
    Steps(3);
    EXPECT_TRUE(Pilots().empty()) << "not in the game yet";
    // Outside the game even a direct call must create nothing.
    loader->LoadCharacter();
    EXPECT_TRUE(Pilots().empty());
    Foundation::SaveData::instance()->SetPlayer(1);
    globals->SetIsInGame(true);
    // Nobody calls LoadCharacter here: the loader has to notice by itself that the game was
    // entered.
    Steps(2);
    ASSERT_EQ(Pilots().size(), 1u);
    // rfind with start 0 is a prefix test, so a created pilot may have something appended to the
    // template's name.
    EXPECT_EQ(Pilots()[0]->GetName().rfind("Pilot B", 0), 0u);
    EXPECT_EQ(Pilots()[0]->transform()->parent(), core->transform());
    EXPECT_EQ(System()->controlObject(), Pilots()[0]->GetComponent<Game::Core::PlayerInput>());
    // A pilot already exists, so a further load must leave the count at one.
    loader->LoadCharacter();
    Steps(2);
    EXPECT_EQ(Pilots().size(), 1u);
}

TEST_F(CharacterLoaderTest, AStoredChoiceOutOfRangeTakesTheFirstTemplateAndKeepsTheSave) {
    // With two templates the valid choices are 0 and 1, so 2 lies just past the end and -1 just
    // before the start.
    for (int stored : {2, -1}) {
        SCOPED_TRACE(stored);
        // The pilot of the previous round has to go first, since the loader creates one only when
        // none exists.
        for (GameObject* p : Pilots()) rt->DestroyImmediate(p);
        Foundation::SaveData::instance()->SetPlayer(stored);
        globals->SetIsInGame(true);
        // No frame is stepped before the checks: a direct load creates its pilot within the call.
        loader->LoadCharacter();
        ASSERT_EQ(Pilots().size(), 1u);
        EXPECT_EQ(Pilots()[0]->GetName().rfind("Pilot A", 0), 0u);
        EXPECT_EQ(Foundation::SaveData::instance()->player(), stored);
    }
}

TEST_F(CharacterLoaderTest, ADisconnectBringsANewPilotTwoSecondsLaterOnlyWhenNoneExistsAndNoMissionRuns) {
    globals->SetIsInGame(true);
    Steps(2);
    ASSERT_EQ(Pilots().size(), 1u);
    rt->DestroyImmediate(Pilots()[0]);
    disconnected->RaiseEvent();
    // 1.9 s is just short of the two-second delay, and the 0.2 s that follow bring the total to
    // 2.1 s, just past it.
    rt->StepSeconds(1.9);
    EXPECT_TRUE(Pilots().empty());
    rt->StepSeconds(0.2);
    EXPECT_EQ(Pilots().size(), 1u);
    // A pilot exists: the delayed load creates nothing.
    disconnected->RaiseEvent();
    rt->StepSeconds(2.5);
    EXPECT_EQ(Pilots().size(), 1u);
    // During a mission nothing is scheduled.
    rt->DestroyImmediate(Pilots()[0]);
    // The flag has to be set before the event is raised, because the mission is meant to stop the
    // scheduling itself.
    Game::UI::MissionInterface::Instance()->isInMission = true;
    disconnected->RaiseEvent();
    rt->StepSeconds(2.5);
    EXPECT_TRUE(Pilots().empty());
}

TEST_F(CharacterLoaderTest, RespawnWhileFlyingHandsControlToThePilotAndDestroysTheAircraftLater) {
    globals->SetIsInGame(true);
    Steps(2);
    ASSERT_EQ(Pilots().size(), 1u);
    GameObject* pilot = Pilots()[0];
    GameObject* plane = Object("Plane", {0, 0, 30});
    plane->SetActive(false);
    // Without gravity the plane stays where it was put while the test waits.
    plane->AddComponent<Rigidbody>()->useGravity = false;
    auto* flown = plane->AddComponent<Game::Control::AircraftInput>();
    plane->SetActive(true);
    // This reference turns false once the plane is destroyed, which a plain pointer could not
    // show.
    Ref<GameObject> planeAlive(plane);
    Steps(1);
    // Raising the channel with the aircraft's input is how control passes to it. The respawn needs
    // this state to have an aircraft to leave behind.
    control->RaiseEvent(flown);
    ASSERT_EQ(System()->controlObject(), flown);
    Foundation::SaveData::instance()->SetLastestPlayerLoc({Vector3{7, 0, 9}, Vector3{0, 45, 0}});
    Game::Systems::PlayerLocationManager::Instance()->hasSpawnedThisSession = true;

    loader->RespawnPlayer();
    Steps(1);
    EXPECT_EQ(System()->controlObject(), flown) << "one frame to remember, one to load";
    Steps(1);
    EXPECT_EQ(System()->controlObject(), pilot->GetComponent<Game::Core::PlayerInput>());
    EXPECT_NEAR(Vector3::Distance(pilot->transform()->position(), {7, 0, 9}), 0, 1e-3f);
    // The wait counts from the frame of the handover: at 2.0 s the plane still exists, and at 2.15
    // s the 2.1 s delay is over.
    rt->StepSeconds(2.0);
    EXPECT_TRUE(planeAlive) << "destroyed only 2.1 s later";
    rt->StepSeconds(0.15);
    EXPECT_FALSE(planeAlive);
    // On foot a respawn only moves the pilot.
    pilot->transform()->SetPosition({50, 0, 50});
    loader->RespawnPlayer();
    Steps(3);
    EXPECT_EQ(Pilots().size(), 1u);
    EXPECT_NEAR(Vector3::Distance(pilot->transform()->position(), {7, 0, 9}), 0, 1e-3f);
    // Back in the menu, with no pilot to be had, a respawn stops without touching control.
    rt->DestroyImmediate(pilot);
    globals->SetIsInGame(false);
    loader->RespawnPlayer();
    Steps(3);
    EXPECT_TRUE(Pilots().empty());
    EXPECT_EQ(System()->controlObject(), nullptr);
}

TEST_F(CharacterLoaderTest, APassengerTouchingAnAircraftVanishesAtTheEndOfThatFrameAndReportsOnce) {
    GameObject* go = rt->CreateGameObject("Passenger");
    go->SetActive(false);
    go->transform()->SetPosition({0, 0, 0});
    auto* cc = go->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    auto* walker = go->AddComponent<Game::Core::CharacterMovement>();
    walker->speed = 2;
    auto* passenger = go->AddComponent<Game::Core::Passenger>();
    int reports = 0;
    passenger->OnEnteredAirplane.AddListener([&] { ++reports; });
    go->SetActive(true);
    // Two colliders of the aircraft side by side, both in reach of the same move.
    for (float x : {-0.5f, 0.5f}) {
        // The parts cover x from -1 to 0 and from 0 to 1, with their near faces at z 1.5. A walker
        // at x 0 therefore meets both at once, and one report per collider would give 2.
        auto* part = Object("Door", {x, 1, 2})->AddComponent<BoxCollider>();
        part->size = {1, 2, 1};
        part->gameObject()->SetLayer(VehicleLayer);
    }
    Steps(1);
    walker->SetDirection({0, 0, 1});
    Ref<GameObject> alive(go);
    // The limit of 60 frames, one second, keeps the loop from hanging if the passenger never
    // vanishes.
    for (int i = 0; i < 60 && alive; ++i) Steps(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace PlayerTests
