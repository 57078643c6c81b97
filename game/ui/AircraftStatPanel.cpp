/*
 * Fills the stat panel's labels and bars from one aircraft's values in a single call. Widgets that
 * are not wired are skipped, and the others are still filled.
 */
#include "game/ui/AircraftStatPanel.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

namespace {
const char* CategoryName(AircraftCategory c) {
    switch (c) {
    case AircraftCategory::ShortHaul: return "ShortHaul";
    case AircraftCategory::Commercial: return "Commercial";
    case AircraftCategory::Special: return "Special";
    }
    // Reached only by a value outside the three categories, which leaves the label blank.
    return "";
}
}  // namespace

void AircraftStatPanel::Set(const std::string& name, float speed, float handlingValue, float weightValue,
                            const std::string& description, AircraftCategory aircraftCategory) {
    if (Engine::Text* label = text.Get()) label->SetText(name);
    // Speed becomes a fraction of FullSpeed: 84 / 105 gives 0.8.
    if (Engine::Slider* bar = maxSpeed.Get()) bar->SetValue(speed / FullSpeed);
    // Handling goes in unscaled, so the caller must supply it in the slider's own range, unlike
    // speed and weight.
    if (Engine::Slider* bar = handling.Get()) bar->SetValue(handlingValue);
    if (Engine::Slider* bar = weight.Get()) bar->SetValue(weightValue / FullWeight);
    if (Engine::Text* label = desc.Get()) label->SetText(description);
    if (Engine::Text* label = category.Get()) label->SetText(CategoryName(aircraftCategory));
}

}  // namespace Game::UI

using Game::UI::AircraftStatPanel;

AERO_TYPE(AircraftStatPanel, "Game.UI.AircraftStatPanel", Engine::Component) {
    t.Field("text", &AircraftStatPanel::text);
    t.Field("category", &AircraftStatPanel::category);
    t.Field("maxSpeed", &AircraftStatPanel::maxSpeed);
    t.Field("handling", &AircraftStatPanel::handling);
    t.Field("weight", &AircraftStatPanel::weight);
    t.Field("desc", &AircraftStatPanel::desc);
}
