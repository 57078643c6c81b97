#pragma once
// Puts its object into a field of GlobalVariables while it exists: how a scene hands the global state an object
// that other scenes' files cannot refer to. Object fields take the object, "canvases" gets it appended,
// component fields take `component` (a component on this object).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Foundation {

class GlobalVariablesSlot : public Engine::Component {
public:
    // "firstMissionPointer", "deliveryAgencyMapMarker", "canvases" or "newAirplanePrompt".
    std::string field;
    Engine::Ref<Engine::Component> component;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Foundation
