/*
 * Builds a small aircraft selection in code, without project data, and checks browsing,
 * previewing, buying and leaving it. The fixture's constructor makes the catalogue, then the
 * screen with its buttons, then the selection point that is given the catalogue, the entry
 * templates and the camera rig. Tests that open the point step one frame beforehand, act through
 * its methods or the buttons, and read back the list, labels, spawned aircraft or listener counts.
 * Save data is shared state, so it is reset for every fixture and purchases do not carry over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/AircraftArraySO.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/OnVisiblityChangedBroadcaster.h"
#include "game/foundation/SaveData.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/StarCollectedUI.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/AircraftCategoryOption.h"
#include "game/ui/AircraftSelectOption.h"
#include "game/ui/AircraftSelectionInterface.h"
#include "game/ui/AircraftStatPanel.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/ShopInterface.h"

namespace {

using Foundation::Data::Aircraft;
using Game::UI::AicraftSelectionSystem;
using Game::UI::AircraftCategory;
using Game::UI::AircraftCategoryOption;
using Game::UI::AircraftSelectOption;

// Six aircraft in three categories; the point stands on the Commercial one, lists all but index 3 as
// selectable, recommends the F14, gives the water bomber away and says why index 3 is not here.
struct EntrySpec {
    const char* name;
    AircraftCategory category;
    int price;
    // Stars that must have been earned to unlock the aircraft; they are a threshold and are not
    // spent.
    int priceStar;
    float maxSpeed;
    float weight;
    // Radius of the bounding sphere, from which the orbit camera's distance is expected to follow.
    float radius;
};
// A row's position is the index that the point's lists and defaultAircraft use, so moving or
// inserting a row changes what they mean.
const EntrySpec kCatalogue[] = {
    {"Cessna 172", AircraftCategory::ShortHaul, 0, 0, 63, 1.1f, 6},
    {"Bush Hopper", AircraftCategory::ShortHaul, 300, 10, 52.5f, 0.8f, 5},
    {"Legacy 600", AircraftCategory::Commercial, 250, 20, 105, 20, 14},
    {"Regional 72", AircraftCategory::Commercial, 800, 25, 84, 16, 15},
    {"F14", AircraftCategory::Special, 2000, 30, 105, 18, 10},
    {"Water Bomber", AircraftCategory::Special, 1200, 12, 60, 14, 12},
};

class AircraftSelectionTest : public ::testing::Test {
protected:
    // The body runs after the members further down are initialised, so rt and the channels are
    // ready. The scene comes before the builders because they create their objects in it.
    AircraftSelectionTest() {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("selection");
        Foundation::SaveData::Reset();
        BuildCatalogue();
        BuildScreen();
        BuildPoint();
    }
    ~AircraftSelectionTest() override { Engine::Log::SetStderrEnabled(true); }

    // UI parts pass ui as true to get a RectTransform, which some tests measure; world objects
    // such as the aircraft templates and the orbit rig do without.
    Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent = nullptr, bool ui = false) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        if (ui) go->AddComponent<Engine::RectTransform>();
        return go;
    }
    // The text sits on a child object and not on the button itself, which is why Label() searches
    // the children.
    Engine::Button* MakeButton(const std::string& name, Engine::GameObject* parent) {
        Engine::GameObject* go = Make(name, parent, true);
        go->AddComponent<Engine::Image>();
        auto* button = go->AddComponent<Engine::Button>();
        Make("Label", go, true)->AddComponent<Engine::Text>();
        return button;
    }
    // Tabs start 200 by 60 and black, the unselected look that the later size checks build on. All
    // of them raise the same channel, so their category is what tells them apart.
    AircraftCategoryOption* MakeTab(const std::string& name, AircraftCategory category, Engine::GameObject* parent) {
        Engine::GameObject* go = Make(name, parent, true);
        go->GetComponent<Engine::RectTransform>()->sizeDelta = {200, 60};
        go->AddComponent<Engine::Image>()->colour = Engine::Colour::Black();
        auto* tab = go->AddComponent<AircraftCategoryOption>();
        tab->OnSelect = &tabChannel;
        tab->aircraftCategory = category;
        tab->selectedColor = Engine::Colour::White();
        return tab;
    }
    // The template is switched off once it is built, so it is not a live entry itself. The badge
    // child is what later tells a recommended entry from a plain one.
    AircraftSelectOption* MakeEntryTemplate(const std::string& name, bool badge) {
        Engine::GameObject* go = Make(name, nullptr, true);
        go->AddComponent<Engine::Image>();
        auto* option = go->AddComponent<AircraftSelectOption>();
        option->text = Make("Label", go, true)->AddComponent<Engine::Text>();
        Engine::GameObject* picture = Make("Picture", go, true);
        picture->GetComponent<Engine::RectTransform>()->sizeDelta = {200, 100};
        option->planeImage = picture->AddComponent<Engine::Image>();
        option->locked = Make("Lock", go, true);
        option->OnSelect = &entryChannel;
        option->selected = "selected.png";
        option->normal = "normal.png";
        if (badge) Make("Recommended Badge", go, true);
        go->SetActive(false);
        return option;
    }

    // Gives each row an inactive object with a bounding sphere. The entry refers to the sphere and
    // not to the object, so the radius can be read straight from it. Handling is 0.5 for all rows,
    // so no check can tell aircraft apart by it.
    void BuildCatalogue() {
        std::vector<Aircraft> entries;
        for (const EntrySpec& e : kCatalogue) {
            Engine::GameObject* tmpl = Make(std::string("Template ") + e.name);
            auto* bounds = tmpl->AddComponent<Engine::SphereCollider>();
            bounds->radius = e.radius;
            tmpl->SetActive(false);
            Aircraft a;
            a.name = e.name;
            a.aircraft = bounds;
            a.image = std::string("textures/") + e.name + ".png";
            a.maxSpeed = e.maxSpeed;
            a.handling = 0.5f;
            a.weight = e.weight;
            a.description = std::string("About the ") + e.name;
            a.price = e.price;
            a.priceStar = e.priceStar;
            a.aircraftCategory = e.category;
            entries.push_back(a);
        }
        catalogue.SetValue(entries);
    }

    // Wires up by hand the selection screen, the shop with its no-money notice, the on-foot screen
    // and the parent for spawned aircraft. The roots of the selection screen and the shop start
    // inactive, so a test can tell that the point's code opened them.
    void BuildScreen() {
        Engine::GameObject* go = Make("Selection Screen", nullptr, true);
        screen = go->AddComponent<Game::UI::AircraftSelectionInterface>();
        Engine::GameObject* root = Make("Root", go, true);
        screen->_interface = root;
        screen->listContent = Make("List Content", root, true)->transform();
        screen->back = MakeButton("Back", root);
        screen->buyMoney = MakeButton("Buy Money", root);
        screen->buyStar = MakeButton("Buy Star", root);
        screen->select = MakeButton("Select", root);
        screen->next = MakeButton("Next", root);
        screen->previous = MakeButton("Previous", root);
        screen->locked = Make("Locked", root, true);
        screen->shortHaul = MakeTab("Short Haul", AircraftCategory::ShortHaul, root);
        screen->commecrial = MakeTab("Commercial", AircraftCategory::Commercial, root);
        screen->special = MakeTab("Special", AircraftCategory::Special, root);
        Engine::GameObject* panel = Make("Stats", root, true);
        auto* stats = panel->AddComponent<Game::UI::AircraftStatPanel>();
        stats->text = Make("Name", panel, true)->AddComponent<Engine::Text>();
        stats->category = Make("Category", panel, true)->AddComponent<Engine::Text>();
        stats->desc = Make("Description", panel, true)->AddComponent<Engine::Text>();
        stats->maxSpeed = Make("Speed", panel, true)->AddComponent<Engine::Slider>();
        stats->handling = Make("Handling", panel, true)->AddComponent<Engine::Slider>();
        stats->weight = Make("Weight", panel, true)->AddComponent<Engine::Slider>();
        screen->statPanel = stats;
        Engine::GameObject* popup = Make("Unavailable Popup", root, true);
        auto* notice = popup->AddComponent<Game::Core::StarCollectedUI>();
        notice->txt = Make("Text", popup, true)->AddComponent<Engine::Text>();
        screen->unavailablePopup = notice;
        // Hidden at first, so the test that clicks an unavailable entry can see it appear.
        popup->SetActive(false);
        // Just the root is hidden; the screen component sits on its parent, which stays active
        // while the screen is closed.
        root->SetActive(false);

        Engine::GameObject* shop = Make("Shop");
        shop->AddComponent<Game::UI::ShopInterface>()->_interface = Make("Shop Root", shop);
        shop->transform()->GetChild(0)->gameObject()->SetActive(false);
        Engine::GameObject* noMoney = Make("No Money");
        auto* notice2 = noMoney->AddComponent<Game::UI::NoMoneyUI>();
        // The second text is the message that the purchase test reads back as texts[1].
        notice2->texts = {Make("Title", noMoney, true)->AddComponent<Engine::Text>(),
                          Make("Message", noMoney, true)->AddComponent<Engine::Text>()};

        Engine::GameObject* onFoot = Make("On Foot");
        auto* onFootScreen = onFoot->AddComponent<Game::UI::CharacterControlInterface>();
        onFootScreen->_interface = Make("On Foot Root", onFoot);
        // The button that offers to open the selection again; the last tests with a pilot read its
        // active state to see whether the offer stands.
        selectAircraftButton = MakeButton("Select Aircraft", onFoot);
        onFootScreen->selectAircraft = selectAircraftButton;

        // GlobalVariables is reached through a shared instance, so each fixture points it at its
        // own channel, which lives no longer than the fixture.
        Foundation::GlobalVariables::Instance()->OnAircraftConnect = &connectChannel;
        // Spawned aircraft are expected under an object of this name, and PlanesStanding looks it
        // up by name too.
        Make("Planes");
    }

    // The numbers count from zero into kCatalogue: 2 is the Legacy 600, 3 the Regional 72, 4 the
    // F14 and 5 the Water Bomber. The one reason belongs to the one unavailable index.
    void BuildPoint() {
        Engine::GameObject* go = Make("Point");
        point = go->AddComponent<AicraftSelectionSystem>();
        point->aircraftsList = &catalogue;
        point->defaultAircraft = 2;
        point->selectableAirplanes = {0, 1, 2, 4, 5};
        point->recommendedAirplanes = {4};
        point->unlockedAirplanes = {5};
        point->unavailableAirplanes = {3};
        point->unavailableAirplanesReasons = {"Finish the third mission first"};
        point->selectOption = MakeEntryTemplate("Option", false);
        point->selectOptionRecommended = MakeEntryTemplate("Recommended Option", true);
        Engine::GameObject* rig = Make("Orbit Rig", go);
        orbit = Make("Rig Camera", rig)->AddComponent<Engine::VirtualCamera>();
        // The rig starts switched off, as opening the point is expected to switch it on and
        // leaving to switch it off again.
        rig->SetActive(false);
        point->camera = rig;
    }

    // Added just where a test needs someone to walk to the aircraft; the other tests show that the
    // point also opens without a pilot.
    Engine::GameObject* AddPilot() {
        Engine::GameObject* pilot = Make("Pilot");
        pilot->SetTag("Player");
        pilot->AddComponent<Game::Core::CharacterMovement>();
        return pilot;
    }

    // Returns the entries in the order of the list's children, which the tests compare by
    // position, and passes over children that are not entries.
    std::vector<AircraftSelectOption*> ListedEntries() {
        std::vector<AircraftSelectOption*> out;
        for (Engine::Transform* child : screen->listContent->Children())
            if (auto* option = child->gameObject()->GetComponent<AircraftSelectOption>()) out.push_back(option);
        return out;
    }
    // Counts everything under Planes, so an aircraft left behind in the world counts as well as
    // the current preview.
    int PlanesStanding() { return Engine::GameObject::Find("Planes")->transform()->childCount(); }
    static std::string Label(Engine::Button* b) { return b->GetComponentInChildren<Engine::Text>(true)->text; }

    // A lambda fills in the options, because a member initialiser has to be a single expression.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Foundation::Data::AircraftArraySO catalogue;
    Foundation::Events::EventChannel tabChannel;
    Foundation::Events::EventChannel entryChannel;
    Foundation::Events::EventChannel connectChannel;
    // These pointers own nothing: the builders set them to components that live in the runtime's
    // scene, and a test that destroys one must not use its pointer afterwards.
    Game::UI::AircraftSelectionInterface* screen = nullptr;
    AicraftSelectionSystem* point = nullptr;
    Engine::VirtualCamera* orbit = nullptr;
    Engine::Button* selectAircraftButton = nullptr;
};

TEST_F(AircraftSelectionTest, PreviewFollowsTheCameraDistanceAndALeftBehindAircraft) {
    Engine::GameObject* camera = Make("Main Camera");
    camera->SetTag("MainCamera");
    // The far plane lies well beyond the largest tested distance of 310, so it cannot hide the
    // marker and distance alone decides.
    camera->AddComponent<Engine::Camera>()->farClipPlane = 2000;
    // Gives the point a rendered box whose visibility is broadcast to it, since the preview is
    // meant for a point that is in view.
    Engine::GameObject* marker = Make("Marker", point->gameObject());
    marker->AddComponent<Engine::MeshFilter>()->primitive = Engine::PrimitiveType::Box;
    marker->AddComponent<Engine::MeshRenderer>();
    point->mesh = marker->AddComponent<Foundation::OnVisiblityChangedBroadcaster>();

    struct Step {
        const char* what;
        float cameraDistance;
        int standing;
    };
    // Two limits keep the preview from flickering: it appears at 250 or nearer, goes beyond 300,
    // and in between stays as it was. So 290 after 240 keeps one aircraft, while 260 after 310
    // keeps none, and the order of the steps matters.
    const Step steps[] = {
        {"within 250 a visible point spawns its default", 240, 1},
        {"between 250 and 300 the preview stays", 290, 1},
        {"beyond 300 the preview goes", 310, 0},
        {"between 250 and 300 nothing comes back", 260, 0},
        {"within 250 again it comes back", 250, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The point stands at the origin, so backing the camera off along negative z makes its z
        // the distance.
        camera->transform()->SetPosition({0, 0, -s.cameraDistance});
        rt.StepFrames(2);
        EXPECT_EQ(PlanesStanding(), s.standing);
    }
    EXPECT_EQ(point->currentAircraft.name, "Legacy 600");

    Engine::GameObject* pushed = point->aircraft.Get();
    ASSERT_NE(pushed, nullptr);
    // Moved 101 units off, the aircraft no longer counts as the point's preview. The point spawns
    // another in its place, which makes two under Planes.
    pushed->transform()->SetPosition({0, 0, 101});
    rt.StepFrames(2);
    EXPECT_TRUE(Engine::Ref<Engine::GameObject>(pushed)) << "an aircraft flown away is left in the world";
    EXPECT_EQ(PlanesStanding(), 2);
    EXPECT_NE(point->aircraft.Get(), pushed);
}

TEST_F(AircraftSelectionTest, OpeningListsTheDefaultsCategoryAndPreviewsIt) {
    rt.Step();
    point->EnableAircraftSelection();
    rt.Step();
    EXPECT_TRUE(AicraftSelectionSystem::isAircraftSelectionActive());
    EXPECT_TRUE(screen->_interface->activeSelf());
    EXPECT_TRUE(point->camera->activeSelf());
    EXPECT_TRUE(screen->commecrial->isSelected());
    // The selected tab grows from 60 to 90 in height, half as much again, and keeps its width.
    EXPECT_FLOAT_EQ(screen->commecrial->GetComponent<Engine::RectTransform>()->sizeDelta.y, 90);
    EXPECT_FLOAT_EQ(screen->commecrial->GetComponent<Engine::RectTransform>()->sizeDelta.x, 200);

    std::vector<AircraftSelectOption*> listed = ListedEntries();
    // Both Commercial aircraft are listed, although the Regional 72 cannot be selected here: it
    // appears as unavailable, with its reason, and is left out of options.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->text->text, "Legacy 600");
    EXPECT_TRUE(listed[0]->isSelected()) << "the default selects itself";
    EXPECT_FALSE(listed[0]->isUnavailable);
    EXPECT_EQ(listed[1]->text->text, "Regional 72");
    EXPECT_TRUE(listed[1]->isUnavailable);
    EXPECT_EQ(listed[1]->unavailablityReason, "Finish the third mission first");
    ASSERT_EQ(point->options.size(), 1u) << "only selectable entries are options";
    EXPECT_EQ(point->options[0].Get(), listed[0]);
    // The selected entry's picture grows to 1.3 times the template's 200 by 100.
    EXPECT_FLOAT_EQ(listed[0]->planeImage->GetComponent<Engine::RectTransform>()->sizeDelta.y, 130);
    EXPECT_FLOAT_EQ(listed[0]->planeImage->GetComponent<Engine::RectTransform>()->sizeDelta.x, 260);

    EXPECT_EQ(point->currentAircraft.name, "Legacy 600");
    ASSERT_TRUE(point->aircraft);
    EXPECT_EQ(point->aircraft->transform()->parent()->gameObject()->GetName(), "Planes");
    // The Legacy 600 has a radius of 14, hence 28.
    EXPECT_FLOAT_EQ(orbit->followDistance, 28) << "twice the bounding sphere's radius";
    Game::UI::AircraftStatPanel* stats = screen->statPanel.Get();
    EXPECT_EQ(stats->text->text, "Legacy 600");
    EXPECT_EQ(stats->category->text, "Commercial");
    // The bars are relative to the highest values in the catalogue: 105 of 105 and 20 of 20 both
    // fill them.
    EXPECT_FLOAT_EQ(stats->maxSpeed->value(), 1);
    EXPECT_FLOAT_EQ(stats->weight->value(), 1);
    EXPECT_EQ(stats->desc->text, "About the Legacy 600");
    // Not owned: the price, the star threshold and the lock show.
    EXPECT_FALSE(screen->select->gameObject()->activeSelf());
    EXPECT_TRUE(screen->locked->activeSelf());
    EXPECT_EQ(Label(screen->buyMoney.Get()), "250");
    EXPECT_EQ(Label(screen->buyStar.Get()), "Earn 20 Stars");
}

TEST_F(AircraftSelectionTest, EachCategoryListsItsEntriesWithTheirTemplatesBadgesAndReasons) {
    rt.Step();
    // The vectors run in parallel, with one element for each listed entry in catalogue order.
    struct Case {
        AircraftCategory category;
        std::vector<std::string> names;
        std::vector<bool> recommended;
        std::vector<bool> lockShown;
        std::vector<bool> unavailable;
    };
    point->EnableAircraftSelection();
    rt.Step();
    // Neither category holds the default aircraft, so no entry may select itself. The lock is off
    // for the Cessna 172, which costs nothing, and for the Water Bomber, which the point gives
    // away; the Bush Hopper and the F14 keep theirs.
    const Case cases[] = {
        {AircraftCategory::ShortHaul, {"Cessna 172", "Bush Hopper"}, {false, false}, {false, true}, {false, false}},
        {AircraftCategory::Special, {"F14", "Water Bomber"}, {true, false}, {true, false}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        point->SetOptions(c.category);
        // Leaves time for the former category's entries to go and the new ones to start before
        // they are counted.
        rt.StepFrames(2);
        std::vector<AircraftSelectOption*> listed = ListedEntries();
        ASSERT_EQ(listed.size(), c.names.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            SCOPED_TRACE(c.names[i]);
            EXPECT_EQ(listed[i]->text->text, c.names[i]);
            EXPECT_EQ(listed[i]->gameObject()->transform()->Find("Recommended Badge") != nullptr, c.recommended[i]);
            EXPECT_EQ(listed[i]->locked->activeSelf(), c.lockShown[i]);
            EXPECT_EQ(listed[i]->isUnavailable, c.unavailable[i]);
            EXPECT_FALSE(listed[i]->isSelected()) << "only the default selects itself";
        }
    }
}

TEST_F(AircraftSelectionTest, AnUnavailableEntryShowsItsReasonAndNeverPreviews) {
    rt.Step();
    point->EnableAircraftSelection();
    rt.Step();
    // The Regional 72 is the second Commercial entry.
    AircraftSelectOption* regional = ListedEntries()[1];
    Engine::PointerEventData click;
    // The click goes in through the entry's own pointer handler. It opens the popup with the
    // reason and starts no preview, so the default stays current.
    regional->OnPointerClick(click);
    EXPECT_TRUE(screen->unavailablePopup->gameObject()->activeSelf());
    EXPECT_EQ(screen->unavailablePopup->txt->text, "Finish the third mission first");
    EXPECT_EQ(point->currentAircraft.name, "Legacy 600");
}

TEST_F(AircraftSelectionTest, NextAndPreviousSkipUnselectableEntriesAndStopAtTheEnds) {
    rt.Step();
    point->EnableAircraftSelection();
    rt.Step();
    struct Move {
        bool next;
        const char* expected;
    };
    // From the default at index 2 the walk visits 4, 5, 5, 4, 2, 1, 0 and 0: index 3 is skipped in
    // both directions, and a move past either end changes nothing.
    const Move moves[] = {
        {true, "F14"},           // index 3 is not selectable here, across categories
        {true, "Water Bomber"},  // the last selectable
        {true, "Water Bomber"},  // no wrap-around
        {false, "F14"},
        {false, "Legacy 600"},
        {false, "Bush Hopper"},
        {false, "Cessna 172"},
        {false, "Cessna 172"},
    };
    for (const Move& m : moves) {
        if (m.next) point->NextAirplane();
        else point->PreviousAirplane();
        rt.Step();
        EXPECT_EQ(point->currentAircraft.name, m.expected);
    }
    // Four moves from index 0 reach 1, 2, 4 and 5, this time with no frame in between, so each
    // move must take effect at once for the next to start from it.
    point->NextAirplane();
    point->NextAirplane();
    point->NextAirplane();
    point->NextAirplane();
    EXPECT_EQ(point->currentAircraft.name, "Water Bomber");
    EXPECT_TRUE(screen->select->gameObject()->activeSelf()) << "force-unlocked here";
    EXPECT_FALSE(screen->locked->activeSelf());
    EXPECT_TRUE(screen->commecrial->isSelected()) << "the tabs do not follow";
}

TEST_F(AircraftSelectionTest, BuyingWithCoinsOrUnlockingWithStars) {
    rt.Step();
    struct Case {
        const char* what;
        const char* aircraft;
        bool withStars;
        int money;
        int stars;
        bool owned;
        int moneyAfter;
        bool shopOpens;
        const char* notice;
    };
    // Paying 250 out of 300 coins leaves 50. With 200 coins the buyer is 50 short, so nothing is
    // taken and the shop opens with the notice. The Bush Hopper needs 10 stars: 10 unlock it,
    // while 9 change nothing and open no shop.
    const Case cases[] = {
        {"coins enough", "Legacy 600", false, 300, 0, true, 50, false, ""},
        {"coins short", "Legacy 600", false, 200, 0, false, 200, true, "50 more coins needed to buy Legacy 600"},
        {"stars at the threshold", "Bush Hopper", true, 0, 10, true, 0, false, ""},
        {"stars one short", "Bush Hopper", true, 0, 9, false, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so an earlier purchase would show through without this. The
        // save is fetched after the reset, so the balance goes into the data that the purchase
        // uses.
        Foundation::SaveData::Reset();
        auto save = Foundation::SaveData::instance();
        save->SetMoney(c.money);
        save->SetStars(c.stars);
        Engine::GameObject* shopRoot = Game::UI::ShopInterface::Instance()->_interface.Get();
        // The shop and the notice are closed by hand, as the case that is short of coins leaves
        // them open for the next one.
        shopRoot->SetActive(false);
        Engine::GameObject* notice = Game::UI::NoMoneyUI::Instance()->gameObject();
        notice->SetActive(false);
        // Buying acts on the current aircraft, so that is set first; the selection itself need not
        // be open for it.
        point->InstantiateAirplane(*catalogue.Find(c.aircraft));
        if (c.withStars) point->BuyPlaneStar();
        else point->BuyPlane();
        const auto& owned = save->unlockedPlanes();
        EXPECT_EQ(std::find(owned.begin(), owned.end(), c.aircraft) != owned.end(), c.owned);
        EXPECT_EQ(save->money(), c.moneyAfter);
        EXPECT_EQ(save->stars(), c.stars) << "stars are never spent";
        // Owning the aircraft swaps the coin button for Select, and this happens without a frame
        // being stepped.
        EXPECT_EQ(screen->select->gameObject()->activeSelf(), c.owned);
        EXPECT_EQ(screen->buyMoney->gameObject()->activeSelf(), !c.owned);
        EXPECT_EQ(shopRoot->activeSelf(), c.shopOpens);
        EXPECT_EQ(notice->activeSelf(), c.shopOpens) << "the notice shows with the shop";
        if (c.shopOpens) {
            EXPECT_EQ(Game::UI::NoMoneyUI::Instance()->texts[1]->text, c.notice);
        }
    }
}

TEST_F(AircraftSelectionTest, OpeningAndClosingLeavesOneListenerPerBinding) {
    rt.Step();
    int exits = 0;
    // Closing through DisableAircraftSelection must not run this callback: after five such
    // closings, the Back press at the end has to bring the count to exactly 1.
    point->OnExit = [&] { ++exits; };
    // Repeated rounds let a listener that is not removed on closing pile up, where it shows as a
    // count above the expected one.
    for (int round = 0; round < 5; ++round) {
        point->EnableAircraftSelection();
        rt.Step();
        ASSERT_EQ(ListedEntries().size(), 2u) << "every opening builds the list, round " << round;
        point->DisableAircraftSelection();
        rt.Step();
        EXPECT_TRUE(ListedEntries().empty());
    }
    point->EnableAircraftSelection();
    point->EnableAircraftSelection();  // already open: nothing more
    rt.Step();
    for (Engine::Button* b : {screen->select.Get(), screen->buyMoney.Get(), screen->buyStar.Get(), screen->next.Get(),
                              screen->previous.Get()})
        EXPECT_EQ(b->onClick.ListenerCount(), 1u) << b->gameObject()->GetName();
    // Back differs from the other buttons in carrying two listeners while the selection is open.
    EXPECT_EQ(screen->back->onClick.ListenerCount(), 2u);
    for (AircraftCategoryOption* tab : {screen->shortHaul.Get(), screen->commecrial.Get(), screen->special.Get()})
        EXPECT_EQ(tab->Selected.ListenerCount(), 1u) << tab->gameObject()->GetName();

    // Pressing Back closes the selection from inside the button's own click event, so its
    // listeners are removed while that event is still being raised. No frame is stepped before the
    // checks, so the closing must be complete when Press returns.
    screen->back->Press();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(point->isEnabled);
    EXPECT_FALSE(screen->_interface->activeSelf());
    EXPECT_FALSE(point->camera->activeSelf());
    EXPECT_FALSE(AicraftSelectionSystem::isAircraftSelectionActive());
    EXPECT_EQ(screen->back->onClick.ListenerCount(), 0u);
}

TEST_F(AircraftSelectionTest, APointDestroyedAfterBackHearsNothingMore) {
    rt.Step();
    Engine::GameObject* pilot = AddPilot();
    auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>();
    point->EnableAircraftSelection();
    rt.Step();
    // Shows that the subscription exists, so that the zero at the end means it was removed and not
    // that it was never made.
    EXPECT_EQ(connectChannel.OnNotify.ListenerCount(), 1u);
    screen->back->Press();
    rt.Step();
    // Switched on by hand, so that a listener left over from the destroyed point would give itself
    // away by hiding the button.
    selectAircraftButton->gameObject()->SetActive(true);
    Engine::Object::Destroy(point->gameObject());
    // The step carries the destruction through before both events are raised to reach any listener
    // that is left.
    rt.Step();

    connectChannel.RaiseEvent();
    movement->OnCharacterStoppedGoingTowardvehicle.Raise();
    EXPECT_EQ(connectChannel.OnNotify.ListenerCount(), 0u);
    EXPECT_EQ(movement->OnCharacterStoppedGoingTowardvehicle.ListenerCount(), 0u);
    EXPECT_TRUE(selectAircraftButton->gameObject()->activeSelf()) << "a gone point hides no button";
}

TEST_F(AircraftSelectionTest, AConnectingAircraftEndsTheOfferToSelectAgain) {
    rt.Step();
    Engine::GameObject* pilot = AddPilot();
    auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>();
    point->EnableAircraftSelection();
    rt.Step();
    // Opening the selection also moves the pilot, who is expected 11 units along z and 11 along
    // negative x. The comparison leaves a small margin for rounding.
    Engine::Vector3 placed = pilot->transform()->position();
    EXPECT_NEAR(placed.z, 11, 1e-4);
    EXPECT_NEAR(placed.x, -11, 1e-4);
    // Sending the pilot off closes the selection but keeps the point listening: a walk that stops
    // short brings the button back, and a connecting aircraft hides it and ends both
    // subscriptions.
    point->TellPlayerToEnterAircraft();
    EXPECT_FALSE(point->isEnabled);
    EXPECT_FALSE(selectAircraftButton->gameObject()->activeSelf());
    // The walk stopped short: the button comes back.
    movement->OnCharacterStoppedGoingTowardvehicle.Raise();
    EXPECT_TRUE(selectAircraftButton->gameObject()->activeSelf());
    connectChannel.RaiseEvent();
    EXPECT_FALSE(selectAircraftButton->gameObject()->activeSelf());
    EXPECT_EQ(connectChannel.OnNotify.ListenerCount(), 0u);
    EXPECT_EQ(movement->OnCharacterStoppedGoingTowardvehicle.ListenerCount(), 0u);
}

TEST_F(AircraftSelectionTest, PreSelectionListsTheEntrysCategoryAndSelectsItOverTheNextFrames) {
    rt.Step();
    point->EnableAircraftSelection();
    // Called before a frame has passed since opening, so the choice must win over the Legacy 600,
    // which would otherwise select itself.
    point->SelectOption(*catalogue.Find("F14"));
    // The list, the entry and the stat panel follow over several frames, so checking right after
    // the call would be too early.
    rt.StepFrames(4);
    std::vector<AircraftSelectOption*> listed = ListedEntries();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->text->text, "F14");
    EXPECT_TRUE(listed[0]->isSelected());
    // The Water Bomber is listed because it shares the category, but it is not selected with the
    // F14.
    EXPECT_FALSE(listed[1]->isSelected());
    EXPECT_EQ(point->currentAircraft.name, "F14");
    EXPECT_EQ(screen->statPanel->text->text, "F14");
}

TEST_F(AircraftSelectionTest, IndicesOutsideTheCatalogueAreSkipped) {
    rt.Step();
    // The catalogue's valid indices are 0 to 5, so -1 and 99 fall outside on either side. The same
    // goes for 42 among the unlocked ones and 7 as the default.
    point->selectableAirplanes = {-1, 0, 2, 99};
    point->unlockedAirplanes = {42};
    point->defaultAircraft = 7;
    point->EnableAircraftSelection();
    rt.Step();
    EXPECT_TRUE(ListedEntries().empty()) << "no default category, nothing listed";
    point->defaultAircraft = 2;
    // The screen is still open, so a valid default and a category are enough to fill the list. The
    // Regional 72 comes from the unavailable list, which this test leaves alone.
    point->SetOptions(AircraftCategory::Commercial);
    rt.Step();
    EXPECT_EQ(ListedEntries().size(), 2u);
    // Availability follows selectableAirplanes: index 4 was dropped from it above, while 2 is
    // still there among the bad indices.
    EXPECT_FALSE(point->IsAirplaneAvailable(*catalogue.Find("F14")));
    EXPECT_TRUE(point->IsAirplaneAvailable(*catalogue.Find("Legacy 600")));
}

}  // namespace
