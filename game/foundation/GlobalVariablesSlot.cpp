/*
 * Hands this object, or its component, to the GlobalVariables field named by the field string and
 * takes it back on destruction. Awake and OnDestroy test the same four names, so a new name needs
 * a branch in both.
 */
#include "game/foundation/GlobalVariablesSlot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"

namespace Foundation {

void GlobalVariablesSlot::Awake() {
    auto* globals = GlobalVariables::Instance();
    if (globals == nullptr) return;
    // A single-object field is overwritten by the latest slot to wake, while canvases grows in
    // order of waking; Fps::Continue activates its first entry. An unknown name is logged and
    // stores nothing.
    if (field == "firstMissionPointer") globals->firstMissionPointer = gameObject();
    else if (field == "deliveryAgencyMapMarker") globals->deliveryAgencyMapMarker = gameObject();
    else if (field == "canvases") globals->canvases.emplace_back(gameObject());
    else if (field == "newAirplanePrompt") globals->newAirplanePrompt = component;
    else Engine::Log::Error("GlobalVariablesSlot on '" + gameObject()->GetName() + "': no object field '" + field + "'", this);
}

// For canvases, the erase also drops entries that have become empty and keeps the order of the
// rest.
void GlobalVariablesSlot::OnDestroy() {
    auto* globals = GlobalVariables::FindInstance();
    if (globals == nullptr) return;
    // Cleared only while it still holds this slot's object: a newer one may have taken its place.
    if (field == "firstMissionPointer" && globals->firstMissionPointer.Get() == gameObject()) globals->firstMissionPointer.Reset();
    else if (field == "deliveryAgencyMapMarker" && globals->deliveryAgencyMapMarker.Get() == gameObject())
        globals->deliveryAgencyMapMarker.Reset();
    else if (field == "canvases")
        std::erase_if(globals->canvases, [this](const Engine::Ref<Engine::GameObject>& c) { return !c || c.Get() == gameObject(); });
    else if (field == "newAirplanePrompt" && component && globals->newAirplanePrompt.Get() == component.Get())
        globals->newAirplanePrompt.Reset();
}

}  // namespace Foundation

AERO_TYPE(Foundation::GlobalVariablesSlot, "Foundation.GlobalVariablesSlot", Engine::Component) {
    t.Field("field", &Foundation::GlobalVariablesSlot::field);
    t.Field("component", &Foundation::GlobalVariablesSlot::component);
}
