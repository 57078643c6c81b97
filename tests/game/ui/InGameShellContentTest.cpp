/*
 * Loads the authored core scene into a runtime of its own and checks the in-game canvas: its wired
 * references, the members of the HUD rows and where those widgets land on screen. The fixture
 * reads the scene file, steps one frame and looks up the shell and the left-handed mode manager,
 * so each test starts from a canvas that has already run. Tests reach objects by path and read
 * their rectangles after a further frame. The hand setting is kept in the shared save, so tests
 * that switch it on also switch it off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ExampleDynamicBannerPositioning.h"
#include "game/foundation/SaveData.h"
#include "game/ui/GeneralInterface.h"
#include "game/ui/LeftHandedModeManager.h"

using namespace Engine;
using Game::UI::GeneralInterface;
using Game::UI::LeftHandedModeManager;

namespace {

// The authored in-game canvas of the core scene.
class ShellContent : public ::testing::Test {
public:
    // The project is not loaded, as SetUp reads the one scene it wants itself.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    GeneralInterface* shell = nullptr;
    LeftHandedModeManager* hand = nullptr;

    void SetUp() override {
        Log::SetStderrEnabled(false);
        JsonFile file = ContentLoader::ReadJsonFile(rt.ContentPath("scenes/core.json"));
        // A fatal failure in SetUp makes the test framework skip the test body, so tests use shell
        // and hand without checking them for null.
        ASSERT_TRUE(file.ok) << file.error;
        ASSERT_NE(rt.LoadSceneFromJson(file.value, "core"), nullptr);
        rt.Step(1.0 / 60);
        shell = GeneralInterface::FindInstance();
        hand = LeftHandedModeManager::FindInstance();
        ASSERT_NE(shell, nullptr);
        ASSERT_NE(hand, nullptr);
    }
    void TearDown() override { Log::SetStderrEnabled(true); }

    // By path from a root, as play scripts name objects; inactive objects below the root are found too.
    GameObject* Find(const std::string& path) {
        // The first name is looked up globally and each later one among the children of the object
        // before it. For "S_Core/Game Canvas" the slash is at 6, so the root is the first 6
        // characters. At the last name next is npos, and the huge length it gives makes substr run
        // to the end of the string.
        size_t slash = path.find('/');
        GameObject* at = GameObject::Find(path.substr(0, slash));
        while (at != nullptr && slash != std::string::npos) {
            size_t next = path.find('/', slash + 1);
            Transform* child = at->transform()->Find(path.substr(slash + 1, next - slash - 1));
            at = child != nullptr ? child->gameObject() : nullptr;
            slash = next;
        }
        EXPECT_NE(at, nullptr) << path;
        return at;
    }
};

TEST_F(ShellContent, EveryWidgetOfTheShellIsWiredAndTheBannerLayoutReadsItsSettings) {
    EXPECT_EQ(FindObjectsOfType<GeneralInterface>().size(), 1u);
    for (const Ref<GameObject>* widget :
         {&shell->_interface, &shell->missions, &shell->dropSupplyPointer, &shell->starCollectedUI,
          &shell->sideMissionPrompt, &shell->nextMissionPrompt, &shell->newMissionPointer, &shell->freeflight,
          &shell->continuePlaceholder})
        EXPECT_TRUE(*widget);
    EXPECT_TRUE(shell->nextMission);
    EXPECT_TRUE(shell->nextMissionText);
    EXPECT_TRUE(shell->nextMissionPromptText);
    EXPECT_TRUE(shell->clock);
    EXPECT_TRUE(shell->commandLine);
    const auto& banner = shell->universalSquareBannerSettings;
    EXPECT_TRUE(banner.containingCanvas);
    EXPECT_TRUE(banner.sideBarRectTransform);
    EXPECT_TRUE(banner.bottomButtonRectTransform);

    auto* layout = ExampleDynamicBannerPositioning::FindInstance();
    ASSERT_NE(layout, nullptr);
    // Both sides must refer to the same objects, hence the comparison by pointer.
    EXPECT_EQ(layout->sideBarRectTransform.Get(), banner.sideBarRectTransform.Get());
    EXPECT_EQ(layout->bottomButtonRectTransform.Get(), banner.bottomButtonRectTransform.Get());
    EXPECT_EQ(layout->containingCanvas.Get(), banner.containingCanvas.Get());
    EXPECT_EQ(layout->adMarginPixels.x, banner.adMarginPixels.x);
    EXPECT_GT(layout->sideBarWidth, 0) << "measured from the side bar";

    // Free play has just begun: no next-mission button yet.
    EXPECT_FALSE(shell->nextMission->gameObject()->activeSelf());
}

// A widget added under a HUD screen joins its row unless it says otherwise; only the row's members may.
TEST_F(ShellContent, EveryHudWidgetEitherBelongsToItsRowOrIgnoresIt) {
    // With no rows the loop would check nothing and still pass.
    ASSERT_FALSE(hand->layouts.empty());
    for (const auto& row : hand->layouts) {
        ASSERT_TRUE(row);
        const std::string screen = row->gameObject()->GetName();
        std::vector<std::string> members;
        for (Transform* child : row->transform()->Children()) {
            auto* element = child->gameObject()->GetComponent<LayoutElement>();
            // A child without a LayoutElement counts as a member. Names are collected in child
            // order, so a reordered row fails as well.
            if (element == nullptr || !element->ignoreLayout) members.push_back(child->gameObject()->GetName());
        }
        const std::vector<std::string> expected =
            screen == "On Foot" ? std::vector<std::string>{"Stick Panel", "Select Aircraft", "Enter Vehicle"}
                                : std::vector<std::string>{"Stick Panel", "Brake", "Throttle"};
        EXPECT_EQ(members, expected) << screen;
    }
}

// In left-handed mode the stick and the buttons trade sides, on foot and in the cockpit.
TEST_F(ShellContent, LeftHandedModeTradesTheSidesOfEachRow) {
    struct Row {
        const char* screen;
        const char* stick;
        const char* button;
    };
    const Row rows[] = {{"S_Core/Game Canvas/On Foot", "S_Core/Game Canvas/On Foot/Stick Panel/Stick Frame",
                         "S_Core/Game Canvas/On Foot/Enter Vehicle"},
                        {"S_Core/Game Canvas/Cockpit", "S_Core/Game Canvas/Cockpit/Stick Panel/Stick Frame",
                         "S_Core/Game Canvas/Cockpit/Throttle"}};
    // Switched on by hand, so the outcome does not depend on which widgets the scene file leaves
    // active.
    for (const Row& r : rows) {
        Find(r.screen)->SetActive(true);
        Find(r.button)->SetActive(true);
    }
    auto centreX = [&](const char* path) { return Find(path)->GetComponent<RectTransform>()->ScreenRect().center().x; };
    rt.Step(1.0 / 60);
    for (const Row& r : rows) EXPECT_LT(centreX(r.stick), centreX(r.button)) << r.screen;
    // The right edge is kept because the side checks alone would miss a row that comes back
    // slightly shifted.
    float throttleRight = Find("S_Core/Game Canvas/Cockpit/Throttle")->GetComponent<RectTransform>()->ScreenRect().xMax();

    // The order matters: store the mode, let the manager apply it to the rows, then step a frame
    // before reading the new positions.
    Foundation::SaveData::instance()->SetLeftHandedMode(true);
    hand->UpdateLeftHandedMode();
    rt.Step(1.0 / 60);
    for (const Row& r : rows) EXPECT_GT(centreX(r.stick), centreX(r.button)) << r.screen;

    Foundation::SaveData::instance()->SetLeftHandedMode(false);
    hand->UpdateLeftHandedMode();
    rt.Step(1.0 / 60);
    for (const Row& r : rows) EXPECT_LT(centreX(r.stick), centreX(r.button)) << r.screen;
    EXPECT_FLOAT_EQ(Find("S_Core/Game Canvas/Cockpit/Throttle")->GetComponent<RectTransform>()->ScreenRect().xMax(),
                    throttleRight)
        << "back where it was";
}

// Tilt steering hides the cockpit's stick: the brake and throttle keep their corner, on either hand.
TEST_F(ShellContent, WithoutTheStickTheButtonsKeepTheirSide) {
    Find("S_Core/Game Canvas/Cockpit")->SetActive(true);
    auto* throttle = Find("S_Core/Game Canvas/Cockpit/Throttle")->GetComponent<RectTransform>();
    rt.Step(1.0 / 60);
    float right = throttle->ScreenRect().xMax();
    float left = throttle->ScreenRect().xMin();
    // If the row packed its remaining members from the stick's side, the throttle's right edge
    // would move here.
    Find("S_Core/Game Canvas/Cockpit/Stick Panel")->SetActive(false);
    rt.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(throttle->ScreenRect().xMax(), right);

    Foundation::SaveData::instance()->SetLeftHandedMode(true);
    hand->UpdateLeftHandedMode();
    rt.Step(1.0 / 60);
    // The stick is still hidden here, so this is the throttle's edge with the buttons alone on the
    // left. Bringing the stick back below must not push it.
    float mirroredLeft = throttle->ScreenRect().xMin();
    EXPECT_LT(mirroredLeft, left);
    Find("S_Core/Game Canvas/Cockpit/Stick Panel")->SetActive(true);
    rt.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(throttle->ScreenRect().xMin(), mirroredLeft) << "the row's outer edge either way";
    // Only the save needs putting back, as the manager and its rows end with this test's runtime.
    Foundation::SaveData::instance()->SetLeftHandedMode(false);
}

}  // namespace
