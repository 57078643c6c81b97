/*
 * Makes a group of tabs act like radio buttons through one shared event channel. Start subscribes
 * Deselect to the channel, and Select raises it, so choosing one tab resets the others listening
 * there. Select stamps the time before raising, which lets the chosen tab ignore its own event,
 * and then passes its category to the Selected listeners.
 */
#include "game/ui/AircraftCategoryOption.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/GlobalVariables.h"
#include "game/ui/InterfaceSFX.h"

namespace Game::UI {

void AircraftCategoryOption::Awake() {
    // Replaces the field's value with the image's own colour, so a preset one survives only on a
    // tab without an image.
    if (auto* image = GetComponent<Engine::Image>()) defaultColor = image->colour;
}

void AircraftCategoryOption::Start() {
    if (Foundation::Events::EventChannel* channel = OnSelect.Get()) {
        channel->OnNotify.Subscribe(this, &AircraftCategoryOption::Deselect);
        // Kept so that OnDestroy leaves this same channel even if OnSelect is pointed elsewhere
        // later.
        subscribedTo = channel;
    }
}

void AircraftCategoryOption::OnDestroy() {
    if (Foundation::Events::EventChannel* channel = subscribedTo.Get())
        channel->OnNotify.Unsubscribe(this, &AircraftCategoryOption::Deselect);
}

void AircraftCategoryOption::OnPointerClick(Engine::PointerEventData&) {
    Select();
    InterfaceSFX::Instance()->PlayClick();
}

void AircraftCategoryOption::Select() {
    // Selecting the current tab again raises neither event, so its category is not announced
    // twice.
    if (selected) return;
    selectedTime = Foundation::GlobalVariables::time();
    // Every listening tab deselects, this one too unless it was just selected (it was, so it stays).
    if (Foundation::Events::EventChannel* channel = OnSelect.Get()) channel->RaiseEvent();
    selected = true;
    SetLook(SelectedHeight, selectedColor);
    Selected.Raise(aircraftCategory);
}

void AircraftCategoryOption::Deselect() {
    // With a guard of 0.1 seconds, a tab selected at 10.00 ignores a call at 10.05 and obeys one
    // at 10.20.
    if (Foundation::GlobalVariables::time() - selectedTime < DeselectGuardSeconds) return;
    SetLook(DefaultHeight, defaultColor);
    selected = false;
}

void AircraftCategoryOption::SetLook(float height, const Engine::Colour& colour) {
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
    if (auto* image = GetComponent<Engine::Image>()) image->colour = colour;
}

}  // namespace Game::UI

using Game::UI::AircraftCategoryOption;

AERO_TYPE(AircraftCategoryOption, "Game.UI.AircraftCategoryOption", Engine::Component) {
    t.Field("OnSelect", &AircraftCategoryOption::OnSelect);
    t.Field("aircraftCategory", &AircraftCategoryOption::aircraftCategory);
    t.Field("selectedColor", &AircraftCategoryOption::selectedColor);
    t.Field("defaultColor", &AircraftCategoryOption::defaultColor);
    t.Field("selectedTime", &AircraftCategoryOption::selectedTime);
    t.Operation("Select", &AircraftCategoryOption::Select);
    t.Operation("Deselect", &AircraftCategoryOption::Deselect);
}
