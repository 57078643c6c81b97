/*
 * Runs the character showroom through its menu buttons and toggles and checks what the player sees
 * and what gets saved. Build lays out the scene and lets it start in two frames; it is a separate
 * call, so a test can first put values in SaveData for the start to read. A press on a menu
 * button, or a toggle switched on, reaches the selection system, which updates the index, the
 * model, the lock marks and the button labels, and stores the choice when browsing lands on an
 * owned character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/foundation/SaveData.h"
#include "game/ui/CharacterSelectionSystem.h"
#include "game/ui/CharacterSelectionToggle.h"
#include "game/ui/MenuInterface.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/ShopInterface.h"
#include "tests/support/InterfaceSounds.h"

using Foundation::SaveData;
using Game::UI::CharacterSelectionSystem;
using Game::UI::CharacterSelectionToggle;

namespace {

// The showroom as the menu scene authors it: three models, names and toggles in a group, the menu's browse and
// unlock buttons with their labels, the shop and the notice, and the interface sounds.
struct CharacterSelectionTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    Game::UI::MenuInterface* menu = nullptr;
    CharacterSelectionSystem* system = nullptr;
    std::vector<Engine::GameObject*> models;
    std::vector<CharacterSelectionToggle*> toggles;
    Engine::GameObject* camera = nullptr;
    Engine::GameObject* light = nullptr;
    Engine::GameObject* mainMenu = nullptr;
    Engine::GameObject* shopRoot = nullptr;
    Game::UI::NoMoneyUI* notice = nullptr;
    Engine::Text* noticeText = nullptr;
    TestSupport::PlayCounter toggleSounds;

    CharacterSelectionTest() {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("menu");
        // The save is reached through a static instance, so without the reset one test's coins and
        // unlocked characters could reach the next.
        SaveData::Reset();
    }
    ~CharacterSelectionTest() override { Engine::Log::SetStderrEnabled(true); }

    Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    Engine::Button* LabelledButton(const std::string& name) {
        Engine::GameObject* go = Make(name, mainMenu);
        auto* button = go->AddComponent<Engine::Button>();
        Make("Label", go)->AddComponent<Engine::Text>();
        return button;
    }
    std::string Label(const Engine::Ref<Engine::Button>& button) {
        return button->GetComponentInChildren<Engine::Text>(true)->text;
    }

    // The parameters exist to make the lists disagree: Build(2, 3) gives three models, two names
    // and three toggles. The number of models is fixed at three.
    void Build(int names = 3, int togglesMade = 3) {
        auto* sounds = TestSupport::MakeInterfaceSounds(rt);
        toggleSounds.source = sounds->toggle.Get();
        menu = Make("Menu Interface")->AddComponent<Game::UI::MenuInterface>();
        mainMenu = Make("Main Menu");
        menu->mainMenu = mainMenu;
        menu->next = LabelledButton("Next");
        menu->previous = LabelledButton("Previous");
        menu->buy = LabelledButton("Buy");
        menu->buyStar = LabelledButton("Buy Star");
        Engine::GameObject* row = Make("Characters", mainMenu);
        auto* group = row->AddComponent<Engine::ToggleGroup>();
        // Set to true so that the first test can see the start turn it off.
        group->allowSwitchOff = true;
        for (int i = 0; i < togglesMade; ++i) {
            Engine::GameObject* go = Make("Character " + std::to_string(i), row);
            auto* toggle = go->AddComponent<Engine::Toggle>();
            toggle->SetGroup(group);
            auto* character = go->AddComponent<CharacterSelectionToggle>();
            character->index = i;
            character->activeUI = Make("Active", go);
            character->activeUI->SetActive(false);
            // The lock object starts shown and the active mark hidden, the opposite of what the
            // saved character needs, so the start has to change both.
            character->lockUI = Make("Lock", go);
            if (i == 2) {
                // The other characters keep the default prices, which the labels show as 10,000
                // coins and 5 stars.
                character->moneyPrice = 2500;
                character->starPrice = 3;
            }
            menu->characterSelections.push_back(toggle);
            toggles.push_back(character);
        }
        Engine::GameObject* go = Make("Character Selection");
        system = go->AddComponent<CharacterSelectionSystem>();
        for (int i = 0; i < 3; ++i) {
            models.push_back(Make("Model " + std::to_string(i)));
            system->characters.push_back(models.back());
        }
        system->characterNames = {"Blue Pilot", "Orange Pilot", "Green Pilot"};
        system->characterNames.resize(static_cast<size_t>(names));
        camera = Make("Camera");
        light = Make("Light");
        system->cameraCharacterSelection = camera;
        system->lights = {light};
        Engine::GameObject* shop = Make("Shop Interface");
        shopRoot = Make("Shop");
        shop->AddComponent<Game::UI::ShopInterface>()->_interface = shopRoot;
        Engine::GameObject* noMoney = Make("No Money");
        notice = noMoney->AddComponent<Game::UI::NoMoneyUI>();
        noticeText = Make("Message", noMoney)->AddComponent<Engine::Text>();
        notice->texts = {Make("Title", noMoney)->AddComponent<Engine::Text>(), noticeText};
        rt.Step();
        rt.Step();
        // The consent flow's hand-over shows the menu.
        showMenu = !mainMenu->activeSelf();
        mainMenu->SetActive(true);
    }
    // True when the start left the main menu hidden. Build notes it before showing the menu again,
    // since the fact is lost after that.
    bool showMenu = false;
    // The toggle sounds since the last call.
    int Sounds() {
        int before = toggleSounds.plays;
        // The source is stopped after the count, so a sound found playing at the next call was
        // started in between and is not an old one counted twice.
        toggleSounds.Poll();
        toggleSounds.source->Stop();
        return toggleSounds.plays - before;
    }
    Engine::Toggle* ToggleOf(int i) { return toggles[static_cast<size_t>(i)]->GetComponent<Engine::Toggle>(); }
    bool Shown(Engine::GameObject* go) { return go->activeSelf(); }
    // Returns the index of the one model shown, -1 when none is and -2 when more than one is. With
    // models 0 and 2 shown, the result goes from -1 to 0 and then to -2, where it stays.
    int ModelShown() {
        int shown = -1;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST_F(CharacterSelectionTest, TheStartShowsTheSavedCharacterSilentlyAndHidesTheMainMenu) {
    Build();
    EXPECT_EQ(system->characterIndex, 0);
    EXPECT_EQ(ModelShown(), 0);
    EXPECT_TRUE(ToggleOf(0)->isOn());
    EXPECT_TRUE(toggles[0]->activeUI->activeSelf());
    EXPECT_FALSE(toggles[0]->lockUI->activeSelf());
    EXPECT_TRUE(toggles[1]->lockUI->activeSelf());
    EXPECT_FALSE(menu->buy->gameObject()->activeSelf());
    EXPECT_TRUE(showMenu);
    EXPECT_FALSE(ToggleOf(0)->group()->allowSwitchOff);
    EXPECT_EQ(Sounds(), 0);
    EXPECT_FALSE(CharacterSelectionToggle::firstTime);
}

// One press changes two toggles, one on and one off, yet must sound once. The index goes to 1, to
// 2, stays at 2, returns to 1, and reaches 0 when the first toggle is switched on directly.
TEST_F(CharacterSelectionTest, EveryUserSwitchOnNextAndPreviousSoundsOnce) {
    Build();
    ASSERT_EQ(Sounds(), 0);
    menu->next->Press();
    EXPECT_EQ(Sounds(), 1);
    menu->next->Press();
    EXPECT_EQ(Sounds(), 1);
    // At the end nothing switches, and it still answers once.
    menu->next->Press();
    EXPECT_EQ(Sounds(), 1);
    menu->previous->Press();
    EXPECT_EQ(Sounds(), 1);
    ToggleOf(0)->SetIsOn(true);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(system->characterIndex, 0);
    // Switched off by the group: no sound of its own.
    EXPECT_FALSE(ToggleOf(1)->isOn());
    EXPECT_FALSE(toggles[1]->activeUI->activeSelf());
}

TEST_F(CharacterSelectionTest, BrowsingStopsAtBothEndsAndLeavesALockedChoiceUnsaved) {
    Build();
    menu->previous->Press();
    EXPECT_EQ(system->characterIndex, 0);
    EXPECT_EQ(ModelShown(), 0);
    menu->next->Press();
    EXPECT_EQ(system->characterIndex, 1);
    EXPECT_EQ(ModelShown(), 1);
    EXPECT_TRUE(ToggleOf(1)->isOn());
    EXPECT_FALSE(ToggleOf(0)->isOn());
    EXPECT_TRUE(toggles[1]->lockUI->activeSelf());
    EXPECT_TRUE(menu->buy->gameObject()->activeSelf());
    EXPECT_TRUE(menu->buyStar->gameObject()->activeSelf());
    EXPECT_EQ(Label(menu->buy), "10,000");
    EXPECT_EQ(Label(menu->buyStar), "Earn 5 Stars");
    // The index is 1 but the save still holds 0, because character 1 is locked and browsing to it
    // is a mere preview.
    EXPECT_EQ(SaveData::instance()->player(), 0);
    menu->next->Press();
    menu->next->Press();
    menu->next->Press();
    EXPECT_EQ(system->characterIndex, 2);
    EXPECT_EQ(ModelShown(), 2);
    EXPECT_EQ(Label(menu->buy), "2,500");
    EXPECT_EQ(Label(menu->buyStar), "Earn 3 Stars");
    system->SetCharacter(-4);
    EXPECT_EQ(system->characterIndex, 0);
    EXPECT_FALSE(menu->buy->gameObject()->activeSelf());
}

TEST_F(CharacterSelectionTest, CoinsBuyTheCharacterAndChooseItOrOpenTheShopWithTheCoinsMissing) {
    Build();
    auto save = SaveData::instance();
    // One coin short of the price of 10,000, so the notice has to ask for 1 and the refused
    // purchase must leave the money untouched.
    save->SetMoney(9999);
    menu->next->Press();
    menu->buy->Press();
    EXPECT_TRUE(shopRoot->activeSelf());
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(noticeText->text, "1 more coins needed to buy Orange Pilot");
    EXPECT_EQ(save->money(), 9999);
    EXPECT_FALSE(CharacterSelectionSystem::IsOwned(1));
    EXPECT_EQ(save->player(), 0);

    // Closed by hand, so that the check below shows the second purchase did not open it again.
    shopRoot->SetActive(false);
    menu->next->Press();
    menu->buy->Press();
    EXPECT_FALSE(shopRoot->activeSelf());
    // 9,999 less the 2,500 for character 2 leaves 7,499. Unlike a star unlock, a purchase with
    // coins also saves the character as the choice.
    EXPECT_EQ(save->money(), 7499);
    EXPECT_TRUE(CharacterSelectionSystem::IsOwned(2));
    EXPECT_EQ(save->player(), 2);
    EXPECT_FALSE(toggles[2]->lockUI->activeSelf());
    EXPECT_FALSE(menu->buy->gameObject()->activeSelf());
    EXPECT_FALSE(menu->buyStar->gameObject()->activeSelf());
}

TEST_F(CharacterSelectionTest, StarsUnlockWithoutSpendingAndTheChoiceWaitsUntilChosenAgain) {
    Build();
    auto save = SaveData::instance();
    // One star below the 5 needed: nothing is unlocked, and unlike a lack of coins this does not
    // open the shop.
    save->SetStars(4);
    menu->next->Press();
    menu->buyStar->Press();
    EXPECT_FALSE(CharacterSelectionSystem::IsOwned(1));
    EXPECT_TRUE(toggles[1]->lockUI->activeSelf());
    EXPECT_FALSE(shopRoot->activeSelf());

    save->SetStars(5);
    menu->buyStar->Press();
    EXPECT_TRUE(CharacterSelectionSystem::IsOwned(1));
    // Stars are a threshold and not a currency: 5 are needed and 5 remain.
    EXPECT_EQ(save->stars(), 5);
    EXPECT_FALSE(toggles[1]->lockUI->activeSelf());
    EXPECT_FALSE(menu->buy->gameObject()->activeSelf());
    // The choice stays 0 although character 1 is on show and now owned. Next goes to the locked
    // character 2 and saves nothing; previous comes back to 1, and that landing saves it.
    EXPECT_EQ(save->player(), 0);
    menu->next->Press();
    EXPECT_EQ(save->player(), 0);
    menu->previous->Press();
    EXPECT_EQ(save->player(), 1);
}

TEST_F(CharacterSelectionTest, PlayLeavesTheShowroomAndTheReturnLightsItAgain) {
    Build();
    system->Disable();
    EXPECT_FALSE(camera->activeSelf());
    EXPECT_FALSE(light->activeSelf());
    EXPECT_EQ(ModelShown(), -1);
    // Moves the browsing on to the locked character 1 while the showroom is dark, so that Enable
    // has something to undo.
    menu->next->Press();
    Sounds();
    system->Enable();
    // Its own switch-on back to the saved choice makes no sound.
    EXPECT_EQ(Sounds(), 0);
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_TRUE(light->activeSelf());
    // Back to the saved choice, not the locked one last browsed.
    EXPECT_EQ(system->characterIndex, 0);
    EXPECT_EQ(ModelShown(), 0);
}

// A stored choice the showroom does not have shows the first character and is kept until the player chooses.
TEST_F(CharacterSelectionTest, AStoredChoiceOutsideTheShowroomShowsTheFirstAndStaysStored) {
    // Must come before Build, because the start reads the saved choice. The showroom has indices 0
    // to 2, so 7 has no model.
    SaveData::instance()->SetPlayer(7);
    Build();
    EXPECT_EQ(system->characterIndex, 0);
    EXPECT_EQ(ModelShown(), 0);
    EXPECT_EQ(SaveData::instance()->player(), 7);
    system->Disable();
    system->Enable();
    EXPECT_EQ(system->characterIndex, 0);
    EXPECT_EQ(ModelShown(), 0);
    EXPECT_EQ(SaveData::instance()->player(), 7);
    // Next shows the locked character 1, which is not saved; previous lands on the owned character
    // 0, and that replaces the 7.
    menu->next->Press();
    menu->previous->Press();
    EXPECT_EQ(SaveData::instance()->player(), 0);
}

TEST_F(CharacterSelectionTest, CountsThatDifferAreReportedAndTheShortestServes) {
    Build(2, 3);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "3 models, 2 names and 3 toggles"));
    // The smallest of 3 models, 2 names and 3 toggles is 2, so the second press below stays at
    // index 1 though a third model exists.
    EXPECT_EQ(system->Count(), 2);
    menu->next->Press();
    menu->next->Press();
    EXPECT_EQ(system->characterIndex, 1);
    SaveData::instance()->SetMoney(0);
    menu->buy->Press();
    EXPECT_EQ(noticeText->text, "10,000 more coins needed to buy Orange Pilot");
}

TEST_F(CharacterSelectionTest, DuplicateAndNegativeOwnedEntriesAreIgnored) {
    auto save = SaveData::instance();
    save->SetStars(10);
    // Tries to store character 0, which is owned anyway, and -1 twice, before the start reads the
    // save. No toggle has the index -1, so such an entry must not be used to look one up, nor
    // unlock characters 1 and 2.
    save->BuyPlayerStar(0, 0);
    save->BuyPlayerStar(-1, 0);
    save->BuyPlayerStar(-1, 0);
    Build();
    EXPECT_FALSE(CharacterSelectionSystem::IsOwned(-1));
    EXPECT_TRUE(CharacterSelectionSystem::IsOwned(0));
    system->UpdateCharactersUI();
    EXPECT_FALSE(toggles[0]->lockUI->activeSelf());
    EXPECT_TRUE(toggles[1]->lockUI->activeSelf());
    EXPECT_TRUE(toggles[2]->lockUI->activeSelf());
}

}  // namespace
