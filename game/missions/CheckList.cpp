/*
 * Walks the player through the cockpit checks in order. Start connects the toggles to handlers,
 * which latch one flag per item, and launches the CheckItem coroutine. That coroutine shows an
 * item's text, waits for its flag, ticks it with a sound and moves on after a pause. Handlers and
 * coroutine share nothing but the flags, so the player may work the toggles in any order.
 */
#include "game/missions/CheckList.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/missions/MissionInterface.h"
#include "game/ui/InterfaceSFX.h"

namespace Game::Systems::Missions {

const std::array<const char*, 5> CheckList::ItemTexts = {
    "Close <color=#fcc200>Doors</color>",
    "Fasten <color=#fcc200>Seatbelt</color>",
    "Turn on <color=#fcc200>lights</color>",
    "Contact <color=#fcc200>Ctrl Tower</color>",
    "Landing <color=#fcc200>Gears</color> off",
};

namespace {
void SetCheck(bool on) {
    if (Engine::Toggle* check = Game::UI::MissionInterface::Instance()->checkList.Get()) check->SetIsOn(on);
}
void SetObjective(const char* text) {
    if (Engine::Text* label = Game::UI::MissionInterface::Instance()->checkListObjective.Get()) label->text = text;
}
bool IsOn(Engine::Toggle* toggle) { return toggle != nullptr && toggle->isOn(); }
}  // namespace

void CheckList::Start() {
    SetCheck(false);
    auto* cockpit = Game::UI::AircraftControlInterface::Instance();
    auto listen = [this](Engine::Toggle* toggle, void (CheckList::*handler)(bool)) {
        // A cockpit without some toggle is accepted; its handler is then just not connected.
        if (toggle != nullptr) toggle->onValueChanged.AddListener(this, handler);
    };
    listen(cockpit->doors(), &CheckList::CheckDoors);
    listen(cockpit->seatbelt(), &CheckList::CheckSeatbelts);
    // One handler serves the three lights, because the item needs them all on together.
    listen(cockpit->wingLight(), &CheckList::CheckLights);
    listen(cockpit->headLight(), &CheckList::CheckLights);
    listen(cockpit->backLight(), &CheckList::CheckLights);
    listen(cockpit->ctrlTower(), &CheckList::CheckCtrlTower);
    listen(cockpit->gear(), &CheckList::CheckGears);
    StartCoroutine(CheckItem());
}

void CheckList::SetGears(bool has) {
    hasActualGears = has;
    // Set ahead of time, so the fifth step passes as soon as it is reached. Passing true does not
    // take the flag back.
    if (!has) areGearsOff = true;
}

void CheckList::CheckDoors(bool open) {
    // The toggle is on while the doors are open, so switching it off is what counts.
    if (!open) hasDoors = true;
}

void CheckList::CheckSeatbelts(bool fastened) {
    if (fastened) hasSeatbelts = true;
}

void CheckList::CheckLights(bool) {
    // The argument tells of one light alone, so all three toggles are read afresh.
    auto* cockpit = Game::UI::AircraftControlInterface::Instance();
    if (IsOn(cockpit->wingLight()) && IsOn(cockpit->headLight()) && IsOn(cockpit->backLight())) hasLights = true;
}

void CheckList::CheckCtrlTower(bool muted) {
    // The toggle being on means muted; switching it off counts as making contact.
    if (!muted) hasCtrlTower = true;
}

void CheckList::CheckGears(bool down) {
    // Without animated gear the toggle is ignored here, as SetGears has already settled the item.
    if (hasActualGears && !down) areGearsOff = true;
}

bool CheckList::ItemDone(int step) const {
    switch (step) {
        case 0: return hasDoors;
        case 1: return hasSeatbelts;
        case 2: return hasLights;
        case 3: return hasCtrlTower;
        // Step 4, the landing gear, lands here.
        default: return areGearsOff;
    }
}

Engine::Routine CheckList::CheckItem() {
    // Items are satisfied only by toggle changes, so one done ahead of its turn completes when reached.
    for (int step = 0; step < static_cast<int>(ItemTexts.size()); ++step) {
        // Clears the previous item's tick; for the first item Start has done so already.
        if (step > 0) SetCheck(false);
        SetObjective(ItemTexts[static_cast<size_t>(step)]);
        while (!ItemDone(step)) co_await Engine::WaitForEndOfFrame{};
        Game::UI::InterfaceSFX::Instance()->PlayCheckmarkToggle();
        SetCheck(true);
        // Raised with the fifth tick, before the last pause, so listeners do not wait for the
        // closing text.
        if (step == static_cast<int>(ItemTexts.size()) - 1) OnDone.Raise();
        // Keeps the tick visible, and paces items done ahead: with all five ready, the closing
        // text comes after about five seconds.
        co_await Engine::WaitForSeconds(1);
    }
    SetObjective(DoneText);
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::CheckList;
AERO_TYPE(Game::Systems::Missions::CheckList, "Game.Systems.Missions.CheckList", Engine::Component) {
    t.Field("areGearsOff", &CheckList::areGearsOff);
    t.Field("hasActualGears", &CheckList::hasActualGears);
    t.Field("hasCtrlTower", &CheckList::hasCtrlTower);
    t.Field("hasDoors", &CheckList::hasDoors);
    t.Field("hasLights", &CheckList::hasLights);
    t.Field("hasSeatbelts", &CheckList::hasSeatbelts);
    t.Operation("SetGears", &CheckList::SetGears);
    t.Operation("CheckDoors", &CheckList::CheckDoors);
    t.Operation("CheckSeatbelts", &CheckList::CheckSeatbelts);
    t.Operation("CheckLights", &CheckList::CheckLights);
    t.Operation("CheckCtrlTower", &CheckList::CheckCtrlTower);
    t.Operation("CheckGears", &CheckList::CheckGears);
}
