/*
 * Drives the new-aircraft prompt, the missing-coins notice and the shop screen inside a real
 * Engine::Runtime, then checks active flags, labels, colours and the events raised on channels.
 * The fixtures build a small scene by hand, wire the components' public fields, and step at least
 * one frame before the test body acts, so start-up work is already over. After that a test calls a
 * component directly or sends a key, and steps frames wherever time has to pass. Save data is
 * reached through a shared instance, so the common fixture resets it before the scene is filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/AircraftArraySO.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/PlayerInput.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/AircraftSelections.h"
#include "game/ui/NewAirplanePrompt.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/ShopInterface.h"

using Foundation::Data::Aircraft;
using Foundation::SaveData;
using Game::UI::AicraftSelectionSystem;
using Game::UI::NewAirplanePrompt;
using Game::UI::NoMoneyUI;

namespace {

// Leaves the template unset. Tests also pass such fresh entries straight to the prompt, so a
// lookup has to match them to the catalogue without relying on the template. The image path built
// here is what the picture test's size provider compares against.
Aircraft Entry(const std::string& name, int price, int priceStar) {
    Aircraft a;
    a.name = name;
    a.price = price;
    a.priceStar = priceStar;
    a.image = "textures/" + name + ".png";
    return a;
}

// An aircraft the player could sit in.
class SeatedAircraft : public Engine::Component, public Game::Control::IControllable {
public:
    Engine::GameObject* self() const override { return gameObject(); }
    std::string name() const override { return "Aircraft"; }
    bool isConnected() const override { return connected; }
    void SetIsConnected(bool value) override { connected = value; }
    void Connect(Game::Input::InputReader*) override { connected = true; }
    void Disconnect(Game::Input::InputReader*) override { connected = false; }
    bool IsUnlocked() const override { return true; }
    bool connected = false;
};

struct RuntimeFixture : ::testing::Test {
    // The lambda runs at once because the options must be filled in before the runtime is
    // constructed from them.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    RuntimeFixture() {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("game");
        // Coins, stars and owned planes would otherwise carry over from the previous test through
        // the shared instance.
        SaveData::Reset();
    }
    // The stderr switch is static, so it is turned back on for tests that do not use this fixture.
    ~RuntimeFixture() override { Engine::Log::SetStderrEnabled(true); }
    // Returns a plain pointer that the fixtures keep but do not delete. Without a parent the
    // object stays where CreateGameObject put it.
    Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Counts frames of 1/60 s rather than game time, so it still runs the full number of steps
    // when the time scale is 0. The small margin keeps a sum rounded just below the target from
    // adding one more frame.
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) rt.Step();
    }
};

// The prompt on the in-game canvas, the catalogue behind it, the on-foot screen and the mission screen.
struct NewAirplanePromptTest : RuntimeFixture {
    // Points refer to entries by index: 0 is Cessna 172, 1 is Pricey, 2 is Coins and 3 is Stars.
    // Reordering the entries changes what each point in the tests offers.
    Foundation::Data::AircraftArraySO catalogue;
    Foundation::Events::EventChannel exitChannel;
    Foundation::Events::IControllableEventChannel controlChannel;
    Game::Core::GlobalVariables* globals = nullptr;
    NewAirplanePrompt* prompt = nullptr;
    Engine::GameObject* root = nullptr;
    Engine::Image* picture = nullptr;
    Engine::Button* selectAircraft = nullptr;
    Game::UI::CharacterControlInterface* onFoot = nullptr;
    Game::UI::MissionInterface* missions = nullptr;
    int exits = 0;
    std::vector<Game::Control::IControllable*> controlled;

    NewAirplanePromptTest() {
        globals = Make("Globals")->AddComponent<Game::Core::GlobalVariables>();
        // The prompt is not handed the catalogue or the control channel itself; both are placed on
        // the globals object.
        globals->aircraftsList = &catalogue;
        globals->OnControlObjectReceived = &controlChannel;
        std::vector<Aircraft> entries{Entry("Cessna 172", 0, 0), Entry("Pricey", 600, 10), Entry("Coins", 400, 10),
                                      Entry("Stars", 600, 3)};
        // The points list only entries with a template.
        for (Aircraft& entry : entries) {
            Engine::GameObject* model = Make("Template " + entry.name);
            model->SetActive(false);
            entry.aircraft = model->transform();
        }
        // Called after the loop, so the catalogue receives entries that already carry their
        // templates.
        catalogue.SetValue(entries);
        Engine::GameObject* go = Make("Prompt");
        prompt = go->AddComponent<NewAirplanePrompt>();
        // The visible part is a child of the object that holds the prompt component. Hiding it
        // leaves the component's own object active, so the H key and the hide timer keep working.
        root = Make("Prompt Root", go);
        root->AddComponent<Engine::RectTransform>();
        Engine::GameObject* image = Make("Picture", root);
        // The starting height of 90 differs from the 120 that the picture test expects, so a
        // missed resize shows up.
        image->AddComponent<Engine::RectTransform>()->sizeDelta = {240, 90};
        picture = image->AddComponent<Engine::Image>();
        prompt->planeImg = picture;
        prompt->go = root;
        prompt->tellPlayerToExitVehicle = &exitChannel;
        // Hidden before the first frame, so Announced() reads "(none)" until a test brings the
        // prompt up.
        root->SetActive(false);
        Engine::GameObject* screen = Make("On Foot");
        onFoot = screen->AddComponent<Game::UI::CharacterControlInterface>();
        onFoot->_interface = Make("On Foot Root", screen);
        selectAircraft = Make("Select Aircraft", screen)->AddComponent<Engine::Button>();
        onFoot->selectAircraft = selectAircraft;
        missions = Make("Mission Interface")->AddComponent<Game::UI::MissionInterface>();
        // Both subscriptions capture the fixture, which is sound because the channels are its own
        // members.
        exitChannel.OnNotify.Subscribe([this] { ++exits; });
        controlChannel.OnNotify.Subscribe([this](Game::Control::IControllable* c) { controlled.push_back(c); });
        auto save = SaveData::instance();
        save->SetMoney(500);
        save->SetStars(3);
        rt.Step();
    }

    // The step inside also advances everything already in the scene by one frame. Tests put the
    // pilot at the origin, so a point's distance is simply its z.
    Game::Core::PlayerInput* AddPilot(Engine::Vector3 at) {
        Engine::GameObject* pilot = Make("Pilot");
        pilot->SetTag("Player");
        auto* input = pilot->AddComponent<Game::Core::PlayerInput>();
        // Its first frame puts it at the saved place; then it stands where the test wants it.
        rt.Step();
        pilot->transform()->SetPosition(at);
        return input;
    }
    // The offered numbers are catalogue indices: {0, 2} means Cessna 172 and Coins. Tests step a
    // frame after adding points.
    AicraftSelectionSystem* AddPoint(Engine::GameObject* parent, const std::string& name, Engine::Vector3 at,
                                     std::vector<int> offered) {
        Engine::GameObject* go = Make(name, parent);
        go->transform()->SetPosition(at);
        auto* point = go->AddComponent<AicraftSelectionSystem>();
        point->aircraftsList = &catalogue;
        point->selectableAirplanes = std::move(offered);
        return point;
    }
    // Checks visibility first, so a name left in currentAircraft after hiding is not reported as
    // announced.
    std::string Announced() const { return root->activeSelf() ? prompt->currentAircraft.name : "(none)"; }
};

TEST_F(NewAirplanePromptTest, TheFirstUnownedEntryThatCoinsOrStarsReachIsAnnounced) {
    // 500 coins and 3 stars: 600/10 is out of reach, 400/10 is reached by the coins, 600/3 by the stars.
    prompt->SearchForAvailableAirplane();
    EXPECT_EQ(Announced(), "Coins");
    EXPECT_FALSE(selectAircraft->gameObject()->activeSelf());

    prompt->Hide();
    SaveData::instance()->BuyPlane(Entry("Coins", 400, 10));
    // Puts the purse back to 500 whatever the purchase took. Pricey at 600 stays out of reach, so
    // ownership of Coins is the only thing that changed.
    SaveData::instance()->SetMoney(500);
    prompt->SearchForAvailableAirplane();
    EXPECT_EQ(Announced(), "Stars");

    prompt->Hide();
    SaveData::instance()->BuyPlaneStar(Entry("Stars", 600, 3));
    // Only Pricey is left to buy, and neither 500 coins nor 3 stars reach its 600 or 10.
    prompt->SearchForAvailableAirplane();
    EXPECT_EQ(Announced(), "(none)");
}

TEST_F(NewAirplanePromptTest, NoPromptDuringAMission) {
    // The purse is the one that yields Coins elsewhere, so the mission flag alone explains the
    // silence. The select button staying active shows that the on-foot screen was left alone too.
    missions->isInMission = true;
    prompt->SearchForAvailableAirplane();
    EXPECT_EQ(Announced(), "(none)");
    EXPECT_TRUE(selectAircraft->gameObject()->activeSelf());
}

TEST_F(NewAirplanePromptTest, TheHKeySearchesAndLogs) {
    // The fixture switches stderr off, so the log line is read through this sink instead.
    auto sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    auto& input = rt.System<Engine::InputState>();
    // The key goes down before the step so that this one frame sees the press.
    input.KeyDown(Engine::KeyCode::H);
    rt.Step();
    input.KeyUp(Engine::KeyCode::H);
    EXPECT_EQ(Announced(), "Coins");
    EXPECT_TRUE(sink->Contains("New-aircraft prompt: search asked by the H key"));
}

TEST_F(NewAirplanePromptTest, EachShowGetsTenSecondsOfGameTime) {
    prompt->ShowAirplanePrompt(Entry("Coins", 400, 10));
    // 6 s and then 5 s make 11 s since the first show but only 5 s since the second, so the first
    // timer must no longer hide the prompt. The later 5.1 s brings the second show to 10.1 s.
    StepSeconds(6);
    prompt->ShowAirplanePrompt(Entry("Stars", 600, 3));
    // The first show's ten seconds have passed; the second's have not.
    StepSeconds(5);
    EXPECT_EQ(Announced(), "Stars");
    StepSeconds(5.1f);
    EXPECT_EQ(Announced(), "(none)");
    // Paused, the prompt waits.
    prompt->ShowAirplanePrompt(Entry("Coins", 400, 10));
    rt.clock().SetTimeScale(0);
    // Runs 12 s worth of frames, more than the ten-second limit, while no game time passes.
    StepSeconds(12);
    EXPECT_EQ(Announced(), "Coins");
}

TEST_F(NewAirplanePromptTest, ThePictureKeepsItsWidthAndTakesTheImagesProportions) {
    auto& ui = rt.System<Engine::UISystem>();
    // Stands in for the renderer. Coins is 200 by 100, so a width of 240 gives a height of 240 *
    // 100 / 200 = 120. Stars has width 0, which would make that division meaningless, and Pricey
    // is reported as unknown.
    ui.textureSizeProvider = [](const std::string& path, Engine::Vector2& size) {
        if (path == "textures/Coins.png") size = {200, 100};
        else if (path == "textures/Stars.png") size = {0, 100};
        else return false;
        return true;
    };
    Engine::RectTransform* rect = picture->rectTransform();
    prompt->ShowAirplanePrompt(Entry("Coins", 400, 10));
    EXPECT_EQ(picture->sprite, "textures/Coins.png");
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 240);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 120);
    // A picture of no width, or one the renderer does not know, leaves the size alone.
    prompt->ShowAirplanePrompt(Entry("Stars", 600, 3));
    EXPECT_EQ(picture->sprite, "textures/Stars.png");
    // The 120 is left over from Coins. The sprite still changes even though the size does not.
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 120);
    prompt->ShowAirplanePrompt(Entry("Pricey", 600, 10));
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 120);
}

TEST_F(NewAirplanePromptTest, TheNearestActivePointOfferingTheEntryElseTheFirst) {
    const Aircraft coins = Entry("Coins", 400, 10);
    // No parent of points, then no pilot: none.
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), nullptr);
    Engine::GameObject* parent = Make("Aircraft Selections");
    parent->AddComponent<Game::UI::AircraftSelections>();
    // Index 2 is Coins, so Far at 900 and Middle at 300 offer it. Near at 10 does not, and Hidden
    // at 5 does but is inactive; each closer point is there to be passed over for its own reason.
    AicraftSelectionSystem* farOffering = AddPoint(parent, "Far", {0, 0, 900}, {0, 2});
    AicraftSelectionSystem* nearNotOffering = AddPoint(parent, "Near", {0, 0, 10}, {0, 1});
    AicraftSelectionSystem* middleOffering = AddPoint(parent, "Middle", {0, 0, 300}, {2});
    AicraftSelectionSystem* hiddenNearest = AddPoint(parent, "Hidden", {0, 0, 5}, {2});
    hiddenNearest->gameObject()->SetActive(false);
    rt.Step();
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), nullptr);

    AddPilot({0, 0, 0});
    rt.Step();
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), middleOffering);
    middleOffering->gameObject()->SetActive(false);
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), farOffering);
    // Nobody offers it: the first active point.
    EXPECT_EQ(prompt->FindClosestAircraftSelection(Entry("Stars", 600, 3)), farOffering);
    farOffering->gameObject()->SetActive(false);
    // The only active point is returned even though it does not offer Coins.
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), nearNotOffering);
    // Past 100,000 units nothing is nearer than the start: the first point answers.
    nearNotOffering->gameObject()->SetActive(false);
    middleOffering->gameObject()->SetActive(true);
    middleOffering->transform()->SetPosition({0, 0, 200000});
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), middleOffering);
    // No active point under the parent: none.
    middleOffering->gameObject()->SetActive(false);
    EXPECT_EQ(prompt->FindClosestAircraftSelection(coins), nullptr);
}

TEST_F(NewAirplanePromptTest, WithoutAPointTheButtonOnlyHidesThePrompt) {
    AddPilot({0, 0, 0});
    rt.Step();
    prompt->ShowAirplanePrompt(Entry("Coins", 400, 10));
    // No point exists, so the prompt closes without asking for an exit, moving control or hiding
    // the on-foot screen.
    prompt->TakePlayerToAircraftSelection();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(controlled.empty());
    EXPECT_TRUE(onFoot->_interface->activeSelf());
}

TEST_F(NewAirplanePromptTest, TheButtonTakesThePilotOutOfTheAircraftToThePointWithTheEntrySelected) {
    Engine::GameObject* parent = Make("Aircraft Selections");
    parent->AddComponent<Game::UI::AircraftSelections>();
    AicraftSelectionSystem* point = AddPoint(parent, "Point", {0, 0, 50}, {0, 2});
    Game::Core::PlayerInput* pilot = AddPilot({0, 0, 0});
    auto* input = Make("Input System")->AddComponent<Game::Input::InputSystem>();
    auto* aircraft = Make("Aircraft")->AddComponent<SeatedAircraft>();
    rt.Step();
    // Seating the pilot is what makes an exit request necessary. It raises nothing on the control
    // channel, since exactly one event is expected there later.
    input->SetControlObject(aircraft);
    prompt->ShowAirplanePrompt(Entry("Coins", 400, 10));

    prompt->TakePlayerToAircraftSelection();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(exits, 1);
    // An assert rather than an expect, so the test stops before indexing an empty vector.
    ASSERT_EQ(controlled.size(), 1u);
    EXPECT_EQ(controlled[0], pilot);
    EXPECT_TRUE(point->isEnabled);
    EXPECT_FALSE(onFoot->_interface->activeSelf());
}

TEST_F(NewAirplanePromptTest, WithNothingControlledOnlyTheControlReturnsToThePilot) {
    Engine::GameObject* parent = Make("Aircraft Selections");
    parent->AddComponent<Game::UI::AircraftSelections>();
    AicraftSelectionSystem* point = AddPoint(parent, "Point", {0, 0, 50}, {2});
    Game::Core::PlayerInput* pilot = AddPilot({0, 0, 0});
    Make("Input System")->AddComponent<Game::Input::InputSystem>();
    rt.Step();
    // Called directly, without showing the prompt first. No object was given to the input system,
    // so the exit channel must stay silent while control still passes to the pilot.
    prompt->EnableAircraftSelection(Entry("Coins", 400, 10));
    EXPECT_EQ(exits, 0);
    ASSERT_EQ(controlled.size(), 1u);
    EXPECT_EQ(controlled[0], pilot);
    EXPECT_TRUE(point->isEnabled);
}

// The notice over the shop: its own object, two labels and an icon in its colour.
struct NoMoneyUITest : RuntimeFixture {
    NoMoneyUI* notice = nullptr;
    Engine::Text* title = nullptr;
    Engine::Text* message = nullptr;
    Engine::Image* icon = nullptr;
    // The alpha is 0.8 rather than 1, so the tests can tell a fade that starts from the configured
    // colour from one that starts at full opacity.
    const Engine::Colour gold{1, 0.9f, 0.6f, 0.8f};

    NoMoneyUITest() {
        Engine::GameObject* go = Make("No Money");
        notice = go->AddComponent<NoMoneyUI>();
        title = Make("Title", go)->AddComponent<Engine::Text>();
        message = Make("Message", go)->AddComponent<Engine::Text>();
        icon = Make("Icon", go)->AddComponent<Engine::Image>();
        notice->texts = {title, message};
        notice->icon = icon;
        notice->color = gold;
        // The notice hides itself at start, and that has to be over before a test shows it.
        rt.Step();
        rt.Step();
    }
    // The notice hides its own object, unlike the prompt, which hides a child.
    bool Shown() const { return notice->gameObject()->activeSelf(); }
};

TEST_F(NoMoneyUITest, ItHidesItselfAtStartAndNamesTheCoinsMissingInDigitGroups) {
    EXPECT_FALSE(Shown());
    notice->SetItemName("Orange Pilot", 2500);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(message->text, "2,500 more coins needed to buy Orange Pilot");
    notice->SetItemName("Jet", 1);
    EXPECT_EQ(message->text, "1 more coins needed to buy Jet");
    notice->SetItemName("Jet", 1234567);
    EXPECT_EQ(message->text, "1,234,567 more coins needed to buy Jet");
    EXPECT_EQ(title->colour.a, gold.a);
    EXPECT_EQ(icon->colour.r, gold.r);
}

TEST_F(NoMoneyUITest, ItStaysFullForItsDurationThenFadesInAboutAHundredSteps) {
    notice->SetItemName("Jet", 10);
    // Stops just short of the 8 s during which the notice keeps its full colour.
    StepSeconds(7.9f);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(message->colour.a, gold.a);
    // One step a frame at 60 frames a second: half faded 50 frames in.
    StepSeconds(0.1f + 50.0f / 60);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(message->colour.a, gold.a * 0.5f, gold.a * 0.03f);
    EXPECT_FLOAT_EQ(icon->colour.a, message->colour.a);
    EXPECT_FLOAT_EQ(title->colour.a, message->colour.a);
    EXPECT_FLOAT_EQ(message->colour.r, gold.r);
    // Reaches about 95 fade steps, still visible; the next 8 frames pass 100 and the notice hides.
    StepSeconds(45.0f / 60);
    EXPECT_TRUE(Shown());
    StepSeconds(8.0f / 60);
    EXPECT_FALSE(Shown());
    // Shown again: full colour, and a new timer.
    notice->SetItemName("Jet", 10);
    EXPECT_FLOAT_EQ(message->colour.a, gold.a);
    StepSeconds(7.9f);
    EXPECT_TRUE(Shown());
}

TEST_F(NoMoneyUITest, AShowWhileShownChangesOnlyTheText) {
    notice->SetItemName("Jet", 10);
    StepSeconds(5);
    notice->SetItemName("Airliner", 20);
    EXPECT_EQ(message->text, "20 more coins needed to buy Airliner");
    // Hidden on the first show's clock: 8 s and the fade.
    StepSeconds(3 + 102.0f / 60);
    EXPECT_FALSE(Shown());
}

// Builds its own runtime because it needs neither save data nor the shared scene helpers.
TEST(ShopInterfaceTest, ItStartsHiddenAndOpensAndCloses) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    Engine::Runtime rt{std::move(o)};
    rt.CreateScene("menu");
    Engine::GameObject* go = rt.CreateGameObject("Shop Interface");
    auto* shop = go->AddComponent<Game::UI::ShopInterface>();
    Engine::GameObject* root = rt.CreateGameObject("Shop");
    shop->_interface = root;
    rt.Step();
    rt.Step();
    EXPECT_FALSE(root->activeSelf());
    shop->ActivateInterface();
    // A frame after opening confirms that the hiding done at start-up does not happen again.
    rt.Step();
    EXPECT_TRUE(root->activeSelf());
    shop->DeactivateInterface();
    // Checked without a step: closing takes effect within the call.
    EXPECT_FALSE(root->activeSelf());
}

}  // namespace
