/*
 * Shows one aircraft in a list where selecting an entry deselects the others on the same channel.
 * Set fills the entry and hooks up the owner's callback; a click, or being the default, then leads
 * to Select, which raises the shared channel, takes the selected look and hands the stored
 * aircraft to the callback. An unavailable entry answers a click with its reason instead. The lock
 * badge follows the saved list of unlocked planes.
 */
#include "game/ui/AircraftSelectOption.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/ui/AircraftSelectionInterface.h"
#include "game/ui/InterfaceSFX.h"

namespace Game::UI {

void AircraftSelectOption::Start() {
    UpdateLocked();
    if (Foundation::Events::EventChannel* channel = OnSelect.Get()) {
        channel->OnNotify.Subscribe(this, &AircraftSelectOption::Deselect);
        subscribedTo = channel;
    }
}

// Only the selected entry checks the save data every frame; the others keep the lock state from
// their last UpdateLocked.
void AircraftSelectOption::Update() {
    // A purchase made while the entry is selected shows at once.
    if (isSelectedNow && !isUnavailable) UpdateLocked();
}

void AircraftSelectOption::OnDestroy() {
    if (Foundation::Events::EventChannel* channel = subscribedTo.Get())
        channel->OnNotify.Unsubscribe(this, &AircraftSelectOption::Deselect);
}

void AircraftSelectOption::OnPointerClick(Engine::PointerEventData&) {
    if (isUnavailable) {
        // With no screen instance the popup is skipped and the click only plays its sound.
        if (AircraftSelectionInterface* screen = AircraftSelectionInterface::FindInstance())
            screen->ShowUnavailablePopup(unavailablityReason);
    } else {
        Select();
    }
    InterfaceSFX::Instance()->PlayClick();
}

void AircraftSelectOption::Set(const Foundation::Data::Aircraft& aircraft, const Engine::Object* owner, Callback callback,
                               bool selectable, bool forcedUnlocked, const std::string& reason, bool isDefault) {
    if (Engine::Text* label = text.Get()) label->SetText(aircraft.name);
    if (Engine::Image* image = planeImage.Get()) {
        image->sprite = aircraft.image;
        image->SetNativeSize();
        if (auto* rect = image->GetComponent<Engine::RectTransform>()) {
            Engine::Vector2 size = rect->sizeDelta;
            // Scales the width with the height to keep the picture's proportions: 400 by 200
            // becomes 260 by 130. A zero height would divide by zero, so the width is then left as
            // it is.
            float width = size.y > 0 ? size.x * PictureHeight / size.y : size.x;
            rect->sizeDelta = {width, PictureHeight};
        }
    }
    // Leaves before the callback is subscribed and the aircraft stored, so for such an entry
    // aircraft() does not return the one passed in.
    if (!selectable) {
        unavailablityReason = reason;
        isUnavailable = true;
        return;
    }
    Selected.Subscribe(owner, std::move(callback));
    isForcedUnlocked = forcedUnlocked;
    entry = aircraft;
    if (!isUnavailable) UpdateLocked();
    // Must come last: Select raises Selected with the stored entry, so both the callback and the
    // entry have to be in place.
    if (isDefault) Select();
}

void AircraftSelectOption::Select() {
    if (isSelectedNow) return;
    selectedTime = Foundation::GlobalVariables::time();
    // This entry's own Deselect listens here too, so the selected state and look are set after the
    // event, not before it.
    if (Foundation::Events::EventChannel* channel = OnSelect.Get()) channel->RaiseEvent();
    isSelectedNow = true;
    if (Engine::Text* label = text.Get()) label->colour = Engine::Colour::Black();
    if (auto* backing = GetComponent<Engine::Image>()) {
        backing->sprite = selected;
        backing->colour = Engine::Colour::White();
    }
    Selected.Raise(entry);
}

void AircraftSelectOption::Deselect() {
    isSelectedNow = false;
    if (Engine::Text* label = text.Get()) label->colour = Engine::Colour::White();
    if (auto* backing = GetComponent<Engine::Image>()) backing->sprite = normal;
}

void AircraftSelectOption::UpdateLocked() {
    const auto& owned = Foundation::SaveData::instance()->unlockedPlanes();
    // Ownership is matched by exact name. A forced unlock wins without searching the list, and an
    // empty list leaves every other entry locked.
    unlocked = isForcedUnlocked || std::find(owned.begin(), owned.end(), entry.name) != owned.end();
    if (Engine::GameObject* badge = locked.Get()) badge->SetActive(!unlocked);
}

}  // namespace Game::UI

using Game::UI::AircraftSelectOption;

AERO_TYPE(AircraftSelectOption, "Game.UI.AircraftSelectOption", Engine::Component) {
    t.Field("text", &AircraftSelectOption::text);
    t.Field("planeImage", &AircraftSelectOption::planeImage);
    t.Field("OnSelect", &AircraftSelectOption::OnSelect);
    t.Field("selected", &AircraftSelectOption::selected);
    t.Field("normal", &AircraftSelectOption::normal);
    t.Field("locked", &AircraftSelectOption::locked);
    t.Field("unavailable", &AircraftSelectOption::unavailable);
    t.Field("isForcedUnlocked", &AircraftSelectOption::isForcedUnlocked);
    t.Field("isUnavailable", &AircraftSelectOption::isUnavailable);
    t.Field("selectedTime", &AircraftSelectOption::selectedTime);
    t.Field("unavailablityReason", &AircraftSelectOption::unavailablityReason);
    // Derived state: UpdateLocked overwrites whatever is set through this field.
    t.Field("unlocked", &AircraftSelectOption::unlocked);
    t.Operation("Select", &AircraftSelectOption::Select);
    t.Operation("Deselect", &AircraftSelectOption::Deselect);
    t.Operation("UpdateLocked", &AircraftSelectOption::UpdateLocked);
}
