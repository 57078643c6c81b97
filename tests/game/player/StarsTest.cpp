// The collectible stars on a small world built in code: collecting through the trigger volumes, what counts
// and what does not, what a start and a mission hide, the timed popup and the star label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/Aircraft.h"
#include "game/foundation/AircraftArraySO.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/Star.h"
#include "game/player/StarCollectedUI.h"
#include "game/player/StarReader.h"
#include "game/player/StarsManager.h"
#include "game/ui/GeneralInterface.h"
#include "game/ui/NewAirplanePrompt.h"
#include "tests/support/PilotFixture.h"
#include "tests/support/InterfaceSounds.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Foundation::SaveData;
using Game::Core::StarCollectedUI;
using Game::Systems::StarsManager;

constexpr double Frame = 1.0 / 60;

// The shell's star popup with two images and a label, the new-aircraft prompt, the interface sounds, the
// mission screen's flag and the input system.
class StarsWorld : public ::testing::Test {
protected:
    StarsWorld() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        SaveData::Reset();
        auto* globals = rt->CreateGameObject("Globals")->AddComponent<Game::Core::GlobalVariables>();
        prompt = rt->CreateGameObject("New Airplane Prompt")->AddComponent<Game::UI::NewAirplanePrompt>();
        prompt->go = rt->CreateGameObject("Prompt");
        prompt->go->SetActive(false);
        globals->newAirplanePrompt = prompt;
        globals->aircraftsList = &catalogue;
        beeps.source = TestSupport::MakeInterfaceSounds(*rt)->beep.Get();
        mission = rt->CreateGameObject("Mission Interface")->AddComponent<Game::UI::MissionInterface>();
        rt->CreateGameObject("Input System")->AddComponent<Game::Input::InputSystem>();
        popup = MakePopup("Star Collected");
        rt->CreateGameObject("General Interface")->AddComponent<Game::UI::GeneralInterface>()->starCollectedUI =
            popup->gameObject();
    }
    ~StarsWorld() override {
        SaveData::Reset();
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    StarCollectedUI* MakePopup(const std::string& name) {
        GameObject* go = rt->CreateGameObject(name);
        go->SetActive(false);
        auto* ui = go->AddComponent<StarCollectedUI>();
        for (auto colour : {Engine::Colour{0.2f, 0.4f, 0.6f, 0.8f}, Engine::Colour{1, 0.8f, 0, 1}}) {
            GameObject* picture = rt->CreateGameObject("Image");
            picture->transform()->SetParent(go->transform());
            auto* image = picture->AddComponent<Engine::Image>();
            image->colour = colour;
            ui->images.emplace_back(image);
        }
        GameObject* label = rt->CreateGameObject("Label");
        label->transform()->SetParent(go->transform());
        ui->txt = label->AddComponent<Engine::Text>();
        ui->txt->colour = Engine::Colour::White();
        return ui;
    }

    // `count` stars 100 apart along x at a height of 50, below "Stars" below the manager.
    void Stars(int count) {
        GameObject* root = rt->CreateGameObject("Stars Manager");
        root->SetActive(false);
        starsGO = rt->CreateGameObject("Stars");
        starsGO->transform()->SetParent(root->transform());
        for (int i = 0; i < count; ++i) {
            GameObject* star = rt->CreateGameObject("Star " + std::to_string(i + 1));
            star->transform()->SetParent(starsGO->transform());
            star->transform()->SetPosition({100.0f * i, 50, 0});
            auto* volume = star->AddComponent<Engine::SphereCollider>();
            volume->isTrigger = true;
            volume->radius = 20;
            star->AddComponent<Game::Core::Star>();
        }
        manager = root->AddComponent<StarsManager>();
        manager->starsGO = starsGO;
        root->SetActive(true);
        rt->Step(Frame);
    }
    GameObject* StarObject(int index) { return manager->stars.at(static_cast<size_t>(index))->gameObject(); }

    // A body with a box collider and an aircraft input, far from every star; `controlled` hands it to the player.
    GameObject* Aircraft(const std::string& name, bool controlled) {
        GameObject* go = rt->CreateGameObject(name);
        go->SetActive(false);
        go->transform()->SetPosition({0, 500, 0});
        go->AddComponent<Engine::Rigidbody>()->useGravity = false;
        go->AddComponent<Engine::BoxCollider>()->size = {4, 2, 6};
        go->AddComponent<Game::Control::AircraftInput>();
        auto* controllable = go->AddComponent<PlayerTests::Vehicle>();
        go->SetActive(true);
        if (controlled) Game::Input::InputSystem::Instance()->SetControlObject(controllable);
        rt->Step(Frame);
        return go;
    }
    // Puts the aircraft inside star `index`'s volume, then back out above it.
    void FlyThrough(GameObject* aircraft, int index) {
        aircraft->transform()->SetPosition({100.0f * index, 50, 0});
        rt->StepFrames(3, Frame);
        aircraft->transform()->SetPosition({100.0f * index, 500, 0});
        rt->StepFrames(3, Frame);
    }
    std::shared_ptr<SaveData> Stored() { return SaveData::FromText(rt->settings().GetString(SaveData::StorageKey)); }
    std::string PopupText() { return popup->txt->text; }

    // One aircraft for the new-aircraft prompt to find once the stars reach its price.
    void Catalogue(int priceStar) {
        Foundation::Data::Aircraft entry;
        entry.name = "Learjet";
        entry.price = 1000000;
        entry.priceStar = priceStar;
        catalogue.SetValue({entry});
    }
    bool Prompted() const { return prompt->go->activeSelf(); }

    Foundation::Data::AircraftArraySO catalogue;
    std::unique_ptr<Engine::Runtime> rt;
    Game::UI::NewAirplanePrompt* prompt = nullptr;
    TestSupport::PlayCounter beeps;
    Game::UI::MissionInterface* mission = nullptr;
    StarCollectedUI* popup = nullptr;
    GameObject* starsGO = nullptr;
    StarsManager* manager = nullptr;
};

TEST_F(StarsWorld, FlyingTheControlledAircraftThroughAStarCollectsItOnce) {
    Stars(4);
    ASSERT_EQ(manager->stars.size(), 4u);
    SaveData::instance()->SetStars(7);  // stars from missions count in the same total
    Catalogue(9);
    GameObject* plane = Aircraft("Cessna 172", true);

    FlyThrough(plane, 2);
    EXPECT_FALSE(StarObject(2)->activeSelf());
    EXPECT_TRUE(StarObject(1)->activeSelf());
    EXPECT_EQ(SaveData::instance()->starsCollected(), std::vector<int>{2});
    EXPECT_EQ(SaveData::instance()->stars(), 8);
    EXPECT_EQ(Stored()->starsCollected(), std::vector<int>{2}) << "saved";
    EXPECT_EQ(Stored()->stars(), 8);
    EXPECT_EQ(beeps.Poll(), 1);
    EXPECT_FALSE(Prompted()) << "8 stars: the Learjet's 9 not reached";
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(PopupText(), "1/40") << "the stars found, not the star total";

    FlyThrough(plane, 0);
    EXPECT_EQ(SaveData::instance()->starsCollected(), (std::vector<int>{2, 0}));
    EXPECT_EQ(SaveData::instance()->stars(), 9);
    EXPECT_EQ(PopupText(), "2/40");
    EXPECT_TRUE(Prompted()) << "the search runs on the raised total";
    prompt->Hide();

    // A second contact with a collected star (another collider, or a hidden star touched again) counts nothing.
    manager->OnStarTriggerEnter(manager->stars[2].Get(), plane->GetComponent<Game::Control::AircraftInput>());
    EXPECT_EQ(SaveData::instance()->starsCollected(), (std::vector<int>{2, 0}));
    EXPECT_EQ(SaveData::instance()->stars(), 9);
    EXPECT_FALSE(Prompted()) << "no search";
    EXPECT_EQ(PopupText(), "2/40");
}

TEST_F(StarsWorld, OnlyTheControlledAircraftCollects) {
    Stars(3);
    Catalogue(0);  // any search would show the prompt
    // Nothing controlled: the contact is ignored.
    GameObject* other = Aircraft("Learjet", false);
    FlyThrough(other, 0);
    EXPECT_TRUE(StarObject(0)->activeSelf());
    // Another aircraft is controlled: an AI or parked aircraft passes through.
    Aircraft("Cessna 172", true);
    FlyThrough(other, 0);
    EXPECT_TRUE(StarObject(0)->activeSelf());
    // A body without an aircraft input (the walking pilot) collects nothing either.
    GameObject* walker = rt->CreateGameObject("Pilot");
    walker->AddComponent<Engine::Rigidbody>()->useGravity = false;
    walker->AddComponent<Engine::BoxCollider>();
    FlyThrough(walker, 1);
    EXPECT_TRUE(StarObject(1)->activeSelf());
    EXPECT_TRUE(SaveData::instance()->starsCollected().empty());
    EXPECT_EQ(SaveData::instance()->stars(), 0);
    EXPECT_EQ(beeps.Poll(), 0);
    EXPECT_FALSE(Prompted());
    // An aircraft of the controlled one's name counts as the controlled one.
    GameObject* namesake = Aircraft("Cessna 172", false);
    FlyThrough(namesake, 1);
    EXPECT_FALSE(StarObject(1)->activeSelf());
    EXPECT_EQ(SaveData::instance()->stars(), 1);
}

TEST_F(StarsWorld, CollectedStarsStayHiddenAtStartAndStoredIndicesCountOnlyWhenTheyNameAStar) {
    auto save = SaveData::instance();
    save->starsCollected() = {3, 3, 0, 40, -1, 99};
    save->Save();
    const std::vector<int> stored = save->starsCollected();
    Stars(5);
    const bool shown[] = {false, true, true, false, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(StarObject(i)->activeSelf(), shown[i]) << i;
    GameObject* plane = Aircraft("Cessna 172", true);
    FlyThrough(plane, 1);
    EXPECT_EQ(PopupText(), "3/40") << "0, 1 and 3: repeated and unknown indices do not count";
    std::vector<int> expected = stored;
    expected.push_back(1);
    EXPECT_EQ(save->starsCollected(), expected) << "the stored list is kept as it is";
}

TEST_F(StarsWorld, TheStarsShowExactlyWhileNoMissionRuns) {
    Stars(2);
    EXPECT_TRUE(starsGO->activeSelf());
    mission->isInMission = true;
    rt->Step(Frame);
    EXPECT_FALSE(starsGO->activeSelf());
    // Shown from outside (as a mission's end does early): the next frame decides anyway.
    manager->SetStarsVisibility(true);
    rt->Step(Frame);
    EXPECT_FALSE(starsGO->activeSelf());
    mission->isInMission = false;
    rt->Step(Frame);
    EXPECT_TRUE(starsGO->activeSelf());
}

TEST_F(StarsWorld, ThePopupShowsForItsDurationThenFadesInFiftyOneStepsAndHides) {
    popup->gameObject()->SetActive(true);
    const Engine::Colour first = popup->images[0]->colour;
    EXPECT_EQ(popup->txt->colour, Engine::Colour::Black()) << "the label turns opaque black";
    rt->StepSeconds(8 - 2 * Frame, Frame);
    EXPECT_EQ(popup->images[0]->colour, first) << "untouched through the display time";
    EXPECT_FLOAT_EQ(popup->txt->colour.a, 1);
    // Each frame the label is marked white first: a frame that writes a fade step turns it black again.
    std::vector<float> alphas;
    int frames = 0;
    for (; frames < 120 && popup->gameObject()->activeSelf(); ++frames) {
        popup->txt->colour = Engine::Colour::White();
        rt->Step(Frame);
        if (popup->txt->colour.r == 0) alphas.push_back(popup->txt->colour.a);
    }
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    ASSERT_EQ(alphas.size(), 51u);
    for (size_t k = 0; k < alphas.size(); ++k) EXPECT_NEAR(alphas[k], 1 - 0.02f * static_cast<float>(k), 1e-5f) << k;
    EXPECT_LE(frames, 54) << "one step a frame after the display time, then hidden";
    EXPECT_NEAR(popup->images[0]->colour.a, 0, 1e-6f);
    EXPECT_NEAR(popup->images[0]->colour.r, 0.2f, 1e-6f) << "only the alpha fades";

    // Shown again: the authored colours come back.
    popup->gameObject()->SetActive(true);
    EXPECT_NEAR(popup->images[0]->colour.a, 0.8f, 1e-6f);
    EXPECT_NEAR(popup->images[1]->colour.a, 1, 1e-6f);
}

TEST_F(StarsWorld, ASecondStarWhileThePopupShowsRestartsItsDisplayTime) {
    Stars(2);
    GameObject* plane = Aircraft("Cessna 172", true);
    FlyThrough(plane, 0);
    rt->StepSeconds(4, Frame);
    FlyThrough(plane, 1);
    EXPECT_EQ(PopupText(), "2/40");
    // 8 s after the second star it still shows in full, though 12 s have passed since the first.
    rt->StepSeconds(7.9, Frame);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(popup->txt->colour.a, 1);
    rt->StepSeconds(1.2, Frame);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(StarsWorld, TheStarLabelShowsTheTotalWithDigitGroupsAndLetsGoWhenDestroyed) {
    SaveData::instance()->SetStars(1234);
    GameObject* go = rt->CreateGameObject("Stars Label");
    auto* label = go->AddComponent<Engine::Text>();
    auto* reader = go->AddComponent<Game::Core::StarReader>();
    rt->Step(Frame);
    EXPECT_EQ(label->text, "1,234");
    SaveData::instance()->SetStars(1235);
    EXPECT_EQ(label->text, "1,235") << "at the change";
    // Hidden, it keeps its text; shown again it refreshes.
    go->SetActive(false);
    SaveData::instance()->SetStars(20);
    EXPECT_EQ(label->text, "1,235");
    go->SetActive(true);
    rt->StepFrames(2, Frame);
    EXPECT_EQ(label->text, "20");

    // The component goes, the label stays: later changes no longer reach it.
    rt->Destroy(reader);
    rt->Step(Frame);
    SaveData::instance()->SetStars(21);
    rt->StepFrames(2, Frame);
    EXPECT_EQ(label->text, "20");
}

}  // namespace
