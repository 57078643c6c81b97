/*
 * Checks the on-foot screen: its one-time mission prompt, the accept button that moves the pilot,
 * and the hiding of its widgets. SetUp gives the screen its widgets and runs one step; tests then
 * call its methods or click the button and read the active flags or the pilot's position.
 */
#include "tests/support/PilotFixture.h"
#include "engine/ui/Button.h"
#include "game/player/CharacterControlInterface.h"

using namespace Engine;
using Game::UI::CharacterControlInterface;

namespace PlayerTests {
namespace {

struct CharacterControlInterfaceTest : PilotFixture {
    CharacterControlInterface* screen = nullptr;
    GameObject* Hidden(const std::string& name) {
        GameObject* go = rt->CreateGameObject(name);
        // Widgets made here start inactive, so an active flag later proves that the screen turned
        // them on.
        go->SetActive(false);
        return go;
    }
    void SetUp() override {
        screen = rt->CreateGameObject("On Foot")->AddComponent<CharacterControlInterface>();
        screen->_interface = Hidden("Root");
        screen->firstMissionPrompt = Hidden("First Mission Prompt");
        screen->accept = rt->CreateGameObject("Accept")->AddComponent<Button>();
        screen->entervehicle = rt->CreateGameObject("Enter")->AddComponent<Button>();
        screen->freeFlight = rt->CreateGameObject("Free Flight");
        Steps(1);
    }
};

TEST_F(CharacterControlInterfaceTest, TheFirstMissionPromptShowsOncePerRun) {
    EXPECT_TRUE(screen->ShowFirstMissionPrompt());
    EXPECT_TRUE(screen->firstMissionPrompt->activeSelf());
    // Hidden by hand, so a second call that showed the prompt again would be caught.
    screen->firstMissionPrompt->SetActive(false);
    EXPECT_FALSE(screen->ShowFirstMissionPrompt());
    EXPECT_FALSE(screen->firstMissionPrompt->activeSelf());
    // Also without its widget, and afresh in a new run.
    NewWorld();
    auto* bare = rt->CreateGameObject("Bare")->AddComponent<CharacterControlInterface>();
    // The result tells whether this is the first showing of the run and does not depend on a
    // prompt being assigned.
    EXPECT_TRUE(bare->ShowFirstMissionPrompt());
    EXPECT_FALSE(bare->ShowFirstMissionPrompt());
}

TEST_F(CharacterControlInterfaceTest, AcceptTakesThePilotToTheFirstMissionPointer) {
    Pilot({0, 0, 0});
    GameObject* pointer = Object("First Mission Pointer", {30, 2, -40});
    pointer->transform()->SetEulerAngles({0, 120, 0});
    // The pointer is set after the screen has already stepped, so the button must look it up at
    // the click.
    Game::Core::GlobalVariables::Instance()->firstMissionPointer = pointer;
    screen->accept->onClick.Invoke();
    EXPECT_NEAR(Vector3::Distance(Feet(), {30, 2, -40}), 0, 1e-4f);
    EXPECT_NEAR(movement->transform()->eulerAngles().y, 120, 1e-3f);
}

TEST_F(CharacterControlInterfaceTest, HidingTheScreenHidesTheEnterButtonAndFreeFlightGoesThreeFramesLater) {
    screen->ActivateInterface();
    EXPECT_TRUE(screen->_interface->activeSelf());
    screen->DeactivateInterface();
    EXPECT_FALSE(screen->_interface->activeSelf());
    // The enter button starts active, so it is the deactivation that hides it.
    EXPECT_FALSE(screen->entervehicle->gameObject()->activeSelf());
    screen->DisableFreeFlight();
    Steps(2);
    EXPECT_TRUE(screen->freeFlight->activeSelf());
    Steps(1);
    EXPECT_FALSE(screen->freeFlight->activeSelf());
}

}  // namespace
}  // namespace PlayerTests
