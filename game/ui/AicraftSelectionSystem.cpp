/*
 * Runs a place in the world where the player views, buys and boards aircraft. Outside the menu,
 * Update keeps a default plane standing on the point, depending on camera distance and visibility.
 * A trigger naming this object opens the menu: EnableAircraftSelection places the pilot, binds the
 * screen and selects a category tab, which makes SetOptions build the list. Picking an option
 * leads to InstantiateAirplane, which swaps the plane and refreshes the buttons from
 * currentAircraft and aircraftIndex. DisableAircraftSelection undoes the opening, except for the
 * pilot subscriptions, which last until an aircraft connects or the point is destroyed.
 */
#include "game/ui/AicraftSelectionSystem.h"

#include <algorithm>

#include "engine/core/Finds.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/CameraRotator.h"
#include "game/aircraft/InputReader.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/ui/AircraftSelectionInterface.h"
#include "game/ui/AircraftSelectionChecker.h"
#include "game/ui/GeneralInterface.h"
#include "game/ui/MenuInterface.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/NumberText.h"
#include "game/ui/ShopInterface.h"

namespace Game::UI {

using Foundation::Data::Aircraft;

namespace {

// The tag makes this a different instantiation from a plain RuntimeStatic<bool>.
struct ActiveTag {};
bool& ActiveFlag() { return Engine::RuntimeStatic<bool, ActiveTag>(); }

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Ownership is looked up by plane name, not by catalogue index. The save data must exist, as its
// instance is used unchecked.
bool Owns(const std::string& name) {
    const auto& owned = Foundation::SaveData::instance()->unlockedPlanes();
    return std::find(owned.begin(), owned.end(), name) != owned.end();
}

void SetButtonActive(Engine::Button* button, bool active) {
    if (button != nullptr) button->gameObject()->SetActive(active);
}

void SetButtonLabel(Engine::Button* button, const std::string& text) {
    if (button == nullptr) return;
    if (auto* label = button->GetComponentInChildren<Engine::Text>(true)) label->SetText(text);
}

// Null when the on-foot screen does not exist; SetButtonActive accepts that, so callers pass the
// result straight on.
Engine::Button* SelectAircraftButton() {
    CharacterControlInterface* screen = CharacterControlInterface::FindInstance();
    return screen != nullptr ? screen->selectAircraft.Get() : nullptr;
}

// The mission dialogue line's panel (the parent of the line's object).
Engine::GameObject* CommandLinePanel() {
    MissionInterface* screen = MissionInterface::FindInstance();
    Engine::Component* line = screen != nullptr ? screen->commandLine.Get() : nullptr;
    Engine::Transform* parent = line != nullptr ? line->transform()->parent() : nullptr;
    return parent != nullptr ? parent->gameObject() : nullptr;
}

}  // namespace

// Reading has a side effect: the event is raised first and the flag read afterwards, so a change
// made by a listener shows in the result. A listener must not call this itself, or the two would
// recurse.
bool AicraftSelectionSystem::isAircraftSelectionActive() {
    OnAircraftSelectionStateChanged().Raise();
    return ActiveFlag();
}

Engine::Event<>& AicraftSelectionSystem::OnAircraftSelectionStateChanged() {
    return Engine::RuntimeStatic<Engine::Event<>, AicraftSelectionSystem>();
}

const std::vector<Aircraft>& AicraftSelectionSystem::aircrafts() const {
    // Static, so that the returned reference stays valid when there is no list.
    static const std::vector<Aircraft> none;
    return aircraftsList ? aircraftsList->value() : none;
}

// Null without a list; callers test the result before using it.
const Aircraft* AicraftSelectionSystem::Entry(int index) const { return aircraftsList ? aircraftsList->At(index) : nullptr; }

void AicraftSelectionSystem::Start() {
    // The lookup by name is a fallback for when no parent has been assigned.
    if (!planesParent)
        if (Engine::GameObject* parent = Engine::GameObject::Find(planes)) planesParent = parent->transform();
    if (Foundation::OnVisiblityChangedBroadcaster* marker = mesh.Get()) {
        marker->_onBecameVisible.Subscribe(this, &AicraftSelectionSystem::OnMeshVisible);
        marker->_onBecameInvisible.Subscribe(this, &AicraftSelectionSystem::OnMeshInvisible);
    }
    if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    // The event is shared between points, so OnTriggered filters by zone, and OnDestroy has to
    // take this subscription back.
    AircraftSelectionChecker::OnAircraftSelectionTriggered().Subscribe(this, &AicraftSelectionSystem::OnTriggered);
}

void AicraftSelectionSystem::Update() {
    // The main camera can be replaced (a scene reload); follow the current one.
    if (!cam)
        if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    Engine::Vector3 spot = transform()->position();
    // A plane that has moved off, for instance because the pilot flew it away, is replaced by a
    // fresh default. This comes before the camera check, so it works without a camera too.
    if (Engine::GameObject* standing = aircraft.Get())
        if (Engine::Vector3::Distance(standing->transform()->position(), spot) > LeftBehindDistance) CreateDefaultAirplane();
    Engine::Transform* viewer = cam.Get();
    if (viewer == nullptr) return;
    float cameraDistance = Engine::Vector3::Distance(viewer->position(), spot);
    // RemoveDistance must not be smaller than SpawnDistance. Otherwise a camera between the two
    // would have the plane destroyed here and spawned again below, over and over.
    if (Engine::GameObject* standing = aircraft.Get())
        if (cameraDistance > RemoveDistance) Engine::Object::Destroy(standing);
    if (isVisible && !aircraft && cameraDistance <= SpawnDistance) CreateDefaultAirplane();
}

void AicraftSelectionSystem::OnDisable() {
    if (Engine::GameObject* standing = aircraft.Get()) Engine::Object::Destroy(standing);
}

void AicraftSelectionSystem::OnDestroy() {
    AircraftSelectionChecker::OnAircraftSelectionTriggered().Unsubscribe(this, &AicraftSelectionSystem::OnTriggered);
    if (Foundation::OnVisiblityChangedBroadcaster* marker = mesh.Get()) {
        marker->_onBecameVisible.Unsubscribe(this, &AicraftSelectionSystem::OnMeshVisible);
        marker->_onBecameInvisible.Unsubscribe(this, &AicraftSelectionSystem::OnMeshInvisible);
    }
    // Drops the reference without destroying the plane.
    aircraft.Reset();
    // Does nothing if the menu is closed. If it is open, this takes the point off the screen's
    // buttons and out of the globals.
    DisableAircraftSelection();
    // Nothing of a point that is gone may be called back.
    while (pilotSubscriptions > 0) RemovePilotSubscriptions();
}

void AicraftSelectionSystem::OnTriggered(Engine::GameObject* zone) {
    if (zone == gameObject()) EnableAircraftSelection();
}

// Returns null when the entry has no template or the copy fails, so callers must test the result.
Engine::GameObject* AicraftSelectionSystem::SpawnOnPoint(const Aircraft& plane) {
    Engine::Component* tmpl = plane.aircraft.Get();
    if (tmpl == nullptr) return nullptr;
    Engine::GameObject* copy =
        Engine::Instantiate(tmpl->gameObject(), transform()->position(), transform()->rotation(), planesParent.Get());
    // Makes the copy show even if its template is kept inactive.
    if (copy != nullptr) copy->SetActive(true);
    return copy;
}

void AicraftSelectionSystem::CreateDefaultAirplane() {
    const Aircraft* entry = Entry(defaultAircraft);
    // A default index without an entry changes nothing: the plane on the point and the current
    // choice stay.
    if (entry == nullptr) return;
    currentAircraft = *entry;
    // Forgets the old plane but does not destroy it, because Update also comes here when that
    // plane has left and may be in use.
    aircraft.Reset();
    aircraftIndex = defaultAircraft;
    aircraft = SpawnOnPoint(*entry);
}

void AicraftSelectionSystem::EnableAircraftSelection() {
    // Guards against a second trigger while the menu is open, which would bind the buttons and
    // subscribe to the pilot twice.
    if (isEnabled) return;
    MenuInterface::Instance()->LogScreen("aircraft_selection", true);
    ActiveFlag() = true;

    auto* globals = Foundation::GlobalVariables::Instance();
    if (Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player")) {
        if (auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>()) {
            movement->OnCharacterStoppedGoingTowardvehicle.Subscribe(this, &AicraftSelectionSystem::EnableFreeFlightButton);
            // Remembered, like the channel below, so that unsubscribing later reaches the same
            // object even if another one is current by then.
            pilotMovement = movement;
        }
        if (Foundation::Events::EventChannel* channel = globals->OnAircraftConnect.Get()) {
            channel->OnNotify.Subscribe(this, &AicraftSelectionSystem::UnRegisterFreeFlightFromPlayer);
            connectChannel = channel;
        }
        // Counts openings that found a pilot. Closing the menu does not lower it, so several
        // openings can add up before an aircraft connects.
        ++pilotSubscriptions;
        PlacePilot(pilot);
    }
    globals->activeAircratSelectionSystem = this;

    SetInGameScreensActive(false);
    isEnabled = true;
    // Must come before SelectAircraftCategory: the tab's Selected event reaches SetOptions through
    // the subscription made here.
    BindScreen();
    if (Engine::GameObject* rig = camera.Get()) rig->SetActive(true);
    AircraftSelectionInterface::Instance()->ActivateInterface();
    SelectAircraftCategory();
}

// On water the pilot takes the dock's position and direction, or stays put if there is no dock. On
// land the pilot goes diagonally ahead and to the left of the point and is turned to face it.
void AicraftSelectionSystem::PlacePilot(Engine::GameObject* pilot) {
    Engine::Transform* body = pilot->transform();
    if (isOnWater) {
        if (Engine::GameObject* dock = dockPos.Get())
            body->SetPositionAndRotation(dock->transform()->position(), Engine::Quaternion::LookRotation(dock->transform()->forward()));
        return;
    }
    Engine::Transform* point = transform();
    // With the point at the origin, forward (0, 0, 1), right (1, 0, 0) and an offset of 3, the
    // place is (-3, 0, 3) and the pilot looks along (3, 0, -3).
    Engine::Vector3 place = point->position() + point->forward() * PilotOffset - point->right() * PilotOffset;
    Engine::Vector3 toPoint = point->position() - place;
    body->SetPosition(place);
    // With an offset of 0 there would be no direction to look along, so the rotation is left
    // alone.
    if (toPoint.Magnitude() > 0.00001f) body->SetRotation(Engine::Quaternion::LookRotation(toPoint.Normalized()));
}

// Switches the general screen and the mission dialogue panel together: off when the menu opens, on
// when it closes.
void AicraftSelectionSystem::SetInGameScreensActive(bool active) {
    GeneralInterface* screen = GeneralInterface::Instance();
    if (active) screen->ActivateInterface();
    else screen->DeactivateInterface();
    if (Engine::GameObject* panel = CommandLinePanel()) panel->SetActive(active);
}

namespace {
// What opening binds on the screen's buttons, the back button twice, in the order the calls run.
struct ButtonBinding {
    // Pointers to members, so one table serves for binding and unbinding. A button added as a row
    // is handled by both.
    Engine::Ref<Engine::Button> AircraftSelectionInterface::*button;
    void (AicraftSelectionSystem::*call)();
};
// For the back button, closing is listed before UIExit, so the OnExit callback finds the menu
// already closed.
constexpr ButtonBinding kButtonBindings[] = {
    {&AircraftSelectionInterface::select, &AicraftSelectionSystem::TellPlayerToEnterAircraft},
    {&AircraftSelectionInterface::buyMoney, &AicraftSelectionSystem::BuyPlane},
    {&AircraftSelectionInterface::buyStar, &AicraftSelectionSystem::BuyPlaneStar},
    {&AircraftSelectionInterface::back, &AicraftSelectionSystem::DisableAircraftSelection},
    {&AircraftSelectionInterface::back, &AicraftSelectionSystem::UIExit},
    {&AircraftSelectionInterface::next, &AicraftSelectionSystem::NextAirplane},
    {&AircraftSelectionInterface::previous, &AicraftSelectionSystem::PreviousAirplane},
};
// A tab can be null, so callers test each one.
std::vector<AircraftCategoryOption*> Tabs(AircraftSelectionInterface& screen) {
    return {screen.shortHaul.Get(), screen.commecrial.Get(), screen.special.Get()};
}
}  // namespace

void AicraftSelectionSystem::BindScreen() {
    AircraftSelectionInterface* screen = AircraftSelectionInterface::Instance();
    for (const ButtonBinding& b : kButtonBindings)
        if (Engine::Button* button = (screen->*b.button).Get()) button->onClick.AddListener(this, b.call);
    for (AircraftCategoryOption* tab : Tabs(*screen))
        if (tab != nullptr) tab->Selected.Subscribe(this, &AicraftSelectionSystem::SetOptions);
    if (Game::Control::CameraRotator* rotator = camRotator.Get()) {
        Game::Input::InputReader* reader = Game::Input::InputSystem::Instance()->inputReader();
        // The subscriber is the rotator, not this point, so unsubscribing needs the same rotator.
        // The reader is kept for that purpose.
        reader->CameraFreeLook.Subscribe(rotator, &Game::Control::CameraRotator::RotateCam);
        freeLookReader = reader;
    }
}

// Looks for an existing screen and stops if there is none, as may happen during teardown. The
// free-look subscription is not touched here; DisableAircraftSelection removes it.
void AicraftSelectionSystem::UnbindScreen() {
    AircraftSelectionInterface* screen = AircraftSelectionInterface::FindInstance();
    if (screen == nullptr) return;
    for (const ButtonBinding& b : kButtonBindings)
        if (Engine::Button* button = (screen->*b.button).Get()) button->onClick.RemoveListener(this, b.call);
    for (AircraftCategoryOption* tab : Tabs(*screen))
        if (tab != nullptr) tab->Selected.Unsubscribe(this, &AicraftSelectionSystem::SetOptions);
}

void AicraftSelectionSystem::SelectAircraftCategory() {
    const Aircraft* entry = Entry(defaultAircraft);
    if (entry == nullptr) return;
    AircraftSelectionInterface* screen = AircraftSelectionInterface::Instance();
    // Stays null for a category outside the three cases or a tab that is not assigned; no list is
    // built then.
    AircraftCategoryOption* tab = nullptr;
    switch (entry->aircraftCategory) {
    case AircraftCategory::ShortHaul: tab = screen->shortHaul.Get(); break;
    case AircraftCategory::Commercial: tab = screen->commecrial.Get(); break;
    case AircraftCategory::Special: tab = screen->special.Get(); break;
    }
    if (tab == nullptr) return;
    // A tab still selected from an earlier opening ignores a new selection; the list is built all the same.
    if (tab->isSelected()) SetOptions(entry->aircraftCategory);
    else tab->Select();
}

void AicraftSelectionSystem::SetOptions(AircraftCategory category) {
    // Cleared before the content check, so without a list area the options end up empty, not
    // stale.
    options.clear();
    AircraftSelectionInterface* screen = AircraftSelectionInterface::Instance();
    Engine::Transform* content = screen->listContent.Get();
    if (content == nullptr) return;
    // Walks a copy of the child list, because destroying children may change the original during
    // the loop.
    for (Engine::Transform* child : std::vector<Engine::Transform*>(content->Children())) Engine::Object::Destroy(child->gameObject());
    const auto& catalogue = aircrafts();
    for (int j = 0; j < static_cast<int>(catalogue.size()); ++j) {
        const Aircraft* entry = Entry(j);
        if (entry == nullptr || entry->aircraftCategory != category) continue;
        // Recommended planes use a template of their own; if the chosen template is missing, the
        // plane is left out of the list.
        AircraftSelectOption* tmpl = (Contains(recommendedAirplanes, j) ? selectOptionRecommended : selectOption).Get();
        if (tmpl == nullptr) continue;
        AircraftSelectOption* option = Engine::Instantiate(tmpl, content);
        if (option == nullptr) continue;
        option->gameObject()->SetActive(true);
        bool selectable = Contains(selectableAirplanes, j);
        std::string reason;
        // The two unavailable lists run in parallel. With planes {4, 7}, plane 7 is at position 1
        // and takes reason 1. If the reasons list is shorter, the reason stays empty.
        auto at = std::find(unavailableAirplanes.begin(), unavailableAirplanes.end(), j);
        if (at != unavailableAirplanes.end()) {
            size_t k = static_cast<size_t>(at - unavailableAirplanes.begin());
            if (k < unavailableAirplanesReasons.size()) reason = unavailableAirplanesReasons[k];
        }
        // The callback captures this point, so picking an option ends in InstantiateAirplane.
        option->Set(*entry, this, [this](const Aircraft& plane) { InstantiateAirplane(plane); }, selectable,
                    Contains(unlockedAirplanes, j), reason, j == defaultAircraft);
        // Planes that cannot be selected are still listed on screen but kept out of options, so
        // PreSelect cannot pick them.
        if (selectable) options.emplace_back(option);
    }
}

void AicraftSelectionSystem::InstantiateAirplane(const Aircraft& plane) {
    currentAircraft = plane;
    // Matches by name among the planes unlocked at this point. A miss writes -1 and a later hit
    // overwrites it: with {0, 3} and a plane named like entry 3, the index becomes -1 and then 3.
    for (int index : unlockedAirplanes) {
        const Aircraft* entry = Entry(index);
        if (entry == nullptr) continue;
        if (entry->name == plane.name) {
            aircraftIndex = index;
            break;
        }
        aircraftIndex = -1;
    }
    // Reads currentAircraft and aircraftIndex, so both must be set by now.
    UpdateActivePlaneLockedButtons();
    if (Engine::GameObject* old = aircraft.Get()) Engine::Object::Destroy(old);
    aircraft = SpawnOnPoint(plane);
    if (Engine::GameObject* shown = aircraft.Get())
        if (auto* bounds = shown->GetComponent<Engine::SphereCollider>())
            if (Engine::GameObject* rig = camera.Get())
                if (auto* orbit = rig->GetComponentInChildren<Engine::VirtualCamera>(true)) orbit->followDistance = 2 * bounds->radius;
    if (AircraftStatPanel* panel = AircraftSelectionInterface::Instance()->statPanel.Get())
        panel->Set(plane.name, plane.maxSpeed, plane.handling, plane.weight, plane.description, plane.aircraftCategory);
}

void AicraftSelectionSystem::UpdateActivePlaneLockedButtons() {
    // A plane counts as owned if this point unlocks it or the save lists its name. The index is -1
    // after a search without a match, which leaves the decision to the save.
    bool owned = Contains(unlockedAirplanes, aircraftIndex) || Owns(currentAircraft.name);
    ShowOwnedButtons(owned);
    // The price labels sit on buttons that are hidden for an owned plane, so they need no update.
    if (owned) return;
    AircraftSelectionInterface* screen = AircraftSelectionInterface::Instance();
    SetButtonLabel(screen->buyMoney.Get(), NumberText::N0(currentAircraft.price));
    SetButtonLabel(screen->buyStar.Get(), "Earn " + NumberText::N0(currentAircraft.priceStar) + " Stars");
}

// Select and the two buy buttons are opposites, so the player sees either the one or the others. A
// successful purchase calls this directly.
void AicraftSelectionSystem::ShowOwnedButtons(bool owned) {
    AircraftSelectionInterface* screen = AircraftSelectionInterface::Instance();
    SetButtonActive(screen->select.Get(), owned);
    SetButtonActive(screen->buyMoney.Get(), !owned);
    SetButtonActive(screen->buyStar.Get(), !owned);
    if (Engine::GameObject* badge = screen->locked.Get()) badge->SetActive(!owned);
}

void AicraftSelectionSystem::BuyPlane() {
    auto save = Foundation::SaveData::instance();
    if (save->BuyPlane(currentAircraft)) {
        ShowOwnedButtons(true);
        return;
    }
    // A refused purchase is treated as a lack of money: the shop opens, then the notice gets the
    // shortfall. A price of 5000 with 3200 in hand gives 1800.
    ShopInterface::Instance()->ActivateInterface();
    NoMoneyUI::Instance()->SetItemName(currentAircraft.name, currentAircraft.price - save->money());
}

// Unlike BuyPlane, a refusal here changes nothing on screen.
void AicraftSelectionSystem::BuyPlaneStar() {
    if (Foundation::SaveData::instance()->BuyPlaneStar(currentAircraft)) ShowOwnedButtons(true);
}

void AicraftSelectionSystem::TellPlayerToEnterAircraft() {
    if (Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player")) {
        // The pilot enters the very plane on show, not a copy. Closing the menu leaves it
        // standing, and once it has moved far enough away Update puts a new default in its place.
        Engine::GameObject* chosen = aircraft.Get();
        auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>();
        auto* input = chosen != nullptr ? chosen->GetComponent<Game::Control::AircraftInput>() : nullptr;
        if (movement != nullptr && input != nullptr) movement->EnterSelectedVehicle(input, false);
        SetButtonActive(SelectAircraftButton(), false);
    }
    DisableAircraftSelection();
}

// Goes from the current plane to the nearest selectable one in the direction of step, without
// wrapping round. With {0, 2, 5} selectable, a step of 1 from 2 tries 3 and 4 and stops at 5; a
// step of -1 from 0 finds nothing.
void AicraftSelectionSystem::StepAirplane(int step) {
    const auto& catalogue = aircrafts();
    Engine::Component* current = currentAircraft.aircraft.Get();
    if (current == nullptr) return;
    int from = -1;
    for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) {
        Engine::Component* tmpl = catalogue[static_cast<size_t>(i)].aircraft.Get();
        // Finds the position by the template's object name. aircraftIndex would not do, as it is
        // -1 for a plane that this point does not unlock.
        if (tmpl != nullptr && tmpl->gameObject()->GetName() == current->gameObject()->GetName()) {
            from = i;
            break;
        }
    }
    if (from < 0) return;
    for (int i = from + step; i >= 0 && i < static_cast<int>(catalogue.size()); i += step)
        if (Contains(selectableAirplanes, i))
            if (const Aircraft* entry = Entry(i)) {
                InstantiateAirplane(*entry);
                return;
            }
}

void AicraftSelectionSystem::NextAirplane() { StepAirplane(1); }

void AicraftSelectionSystem::PreviousAirplane() { StepAirplane(-1); }

void AicraftSelectionSystem::UIExit() {
    // An unset callback is skipped.
    if (OnExit) OnExit();
}

void AicraftSelectionSystem::DisableAircraftSelection() {
    // Makes repeated calls harmless, for example the one from OnDestroy after the back button has
    // already closed the menu.
    if (!isEnabled) return;
    ActiveFlag() = false;
    if (auto* globals = Foundation::GlobalVariables::FindInstance()) globals->activeAircratSelectionSystem.Reset();
    SetInGameScreensActive(true);
    for (auto& channel : OnDisabled)
        if (Foundation::Events::EventChannel* c = channel.Get()) c->RaiseEvent();
    options.clear();
    UnbindScreen();
    AircraftSelectionInterface* screen = AircraftSelectionInterface::FindInstance();
    if (screen != nullptr)
        if (Engine::Transform* content = screen->listContent.Get())
            for (Engine::Transform* child : std::vector<Engine::Transform*>(content->Children())) Engine::Object::Destroy(child->gameObject());
    if (CharacterControlInterface* onFoot = CharacterControlInterface::FindInstance()) onFoot->ActivateInterface();
    isEnabled = false;
    // Uses the reader remembered by BindScreen and the same rotator and method, which together
    // identify the subscription.
    if (Game::Input::InputReader* reader = freeLookReader.Get())
        if (Game::Control::CameraRotator* rotator = camRotator.Get())
            reader->CameraFreeLook.Unsubscribe(rotator, &Game::Control::CameraRotator::RotateCam);
    freeLookReader.Reset();
    if (Engine::GameObject* rig = camera.Get()) rig->SetActive(false);
    if (screen != nullptr) screen->DeactivateInterface();
}

// Runs when the pilot stops heading for a vehicle, and brings back the button that
// TellPlayerToEnterAircraft hid.
void AicraftSelectionSystem::EnableFreeFlightButton() {
    if (shouldEnableAS) SetButtonActive(SelectAircraftButton(), true);
}

void AicraftSelectionSystem::UnRegisterFreeFlightFromPlayer() {
    SetButtonActive(SelectAircraftButton(), false);
    RemovePilotSubscriptions();
}

void AicraftSelectionSystem::RemovePilotSubscriptions() {
    // One call undoes one counted opening. The check keeps the count from going below zero.
    if (pilotSubscriptions == 0) return;
    --pilotSubscriptions;
    if (auto* movement = dynamic_cast<Game::Core::CharacterMovement*>(pilotMovement.Get()))
        movement->OnCharacterStoppedGoingTowardvehicle.Unsubscribe(this, &AicraftSelectionSystem::EnableFreeFlightButton);
    if (Foundation::Events::EventChannel* channel = connectChannel.Get())
        channel->OnNotify.Unsubscribe(this, &AicraftSelectionSystem::UnRegisterFreeFlightFromPlayer);
}

void AicraftSelectionSystem::SelectOption(const Aircraft& plane) { StartCoroutine(PreSelect(plane)); }

// The plane is taken by value because a coroutine keeps its parameters across waits; a reference
// could outlive the caller's object.
Engine::Routine AicraftSelectionSystem::PreSelect(Aircraft plane) {
    co_await Engine::NextFrame();
    SelectAircraftCategory();
    co_await Engine::NextFrame();
    // The call above opens the default plane's category, which may differ from the wanted one, so
    // the list is rebuilt for the right category.
    SetOptions(plane.aircraftCategory);
    co_await Engine::NextFrame();
    // Walks a copy, so a Select that rebuilds options cannot invalidate the loop.
    for (auto& option : std::vector<Engine::Ref<AircraftSelectOption>>(options))
        if (AircraftSelectOption* o = option.Get())
            if (o->aircraft().name == plane.name) o->Select();
}

// Compares names, so a plane copied from the catalogue also matches. Being selectable is enough;
// it need not be unlocked or owned.
bool AicraftSelectionSystem::IsAirplaneAvailable(const Aircraft& plane) const {
    for (int index : selectableAirplanes)
        if (const Aircraft* entry = Entry(index))
            if (entry->name == plane.name) return true;
    return false;
}

}  // namespace Game::UI

using Game::UI::AicraftSelectionSystem;

// Names are given as text, so renaming a member does not rename its entry. The current choice, the
// option list and the remembered pilot, channel and reader are left out.
AERO_TYPE(AicraftSelectionSystem, "Game.UI.AicraftSelectionSystem", Engine::Component) {
    t.Field("selectOption", &AicraftSelectionSystem::selectOption);
    t.Field("selectOptionRecommended", &AicraftSelectionSystem::selectOptionRecommended);
    t.Field("defaultAircraft", &AicraftSelectionSystem::defaultAircraft);
    t.Field("isOnWater", &AicraftSelectionSystem::isOnWater);
    t.Field("dockPos", &AicraftSelectionSystem::dockPos);
    t.Field("camera", &AicraftSelectionSystem::camera);
    t.Field("camRotator", &AicraftSelectionSystem::camRotator);
    t.Field("mesh", &AicraftSelectionSystem::mesh);
    t.Field("selectableAirplanes", &AicraftSelectionSystem::selectableAirplanes);
    t.Field("recommendedAirplanes", &AicraftSelectionSystem::recommendedAirplanes);
    t.Field("unlockedAirplanes", &AicraftSelectionSystem::unlockedAirplanes);
    t.Field("unavailableAirplanes", &AicraftSelectionSystem::unavailableAirplanes);
    t.Field("unavailableAirplanesReasons", &AicraftSelectionSystem::unavailableAirplanesReasons);
    t.Field("aircraftsList", &AicraftSelectionSystem::aircraftsList);
    t.Field("OnDisabled", &AicraftSelectionSystem::OnDisabled);
    t.Field("planesParent", &AicraftSelectionSystem::planesParent);
    t.Field("aircraft", &AicraftSelectionSystem::aircraft);
    t.Field("shouldEnableAS", &AicraftSelectionSystem::shouldEnableAS);
    t.Field("aircraftIndex", &AicraftSelectionSystem::aircraftIndex);
    t.Field("isEnabled", &AicraftSelectionSystem::isEnabled);
    t.Field("isVisible", &AicraftSelectionSystem::isVisible);
    // These can be called by name; OnTriggered is the one that takes an argument, the zone.
    t.Operation("EnableAircraftSelection", &AicraftSelectionSystem::EnableAircraftSelection);
    t.Operation("DisableAircraftSelection", &AicraftSelectionSystem::DisableAircraftSelection);
    t.Operation("TellPlayerToEnterAircraft", &AicraftSelectionSystem::TellPlayerToEnterAircraft);
    t.Operation("BuyPlane", &AicraftSelectionSystem::BuyPlane);
    t.Operation("BuyPlaneStar", &AicraftSelectionSystem::BuyPlaneStar);
    t.Operation("NextAirplane", &AicraftSelectionSystem::NextAirplane);
    t.Operation("PreviousAirplane", &AicraftSelectionSystem::PreviousAirplane);
    t.Operation("UIExit", &AicraftSelectionSystem::UIExit);
    t.Operation("OnTriggered", &AicraftSelectionSystem::OnTriggered);
}
