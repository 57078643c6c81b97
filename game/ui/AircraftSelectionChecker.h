#pragma once
// On the walking pilot: inside a free-flight zone it offers the select-aircraft button, which opens the zone's point.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace Engine {
class Button;
}

namespace Game::UI {

class AircraftSelectionChecker : public Engine::Component {
public:
    static constexpr const char* ZoneTag = "Aircraft Selection";
    // Raised with the zone's object; every point hears it and the one on that object opens.
    static Engine::Event<Engine::GameObject*>& OnAircraftSelectionTriggered();

    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;
    // A pilot taken away inside a zone leaves no click bound to it.
    void OnDisable() override;
    void OnDestroy() override;

    void FreeflightButtonClicked();

    Engine::Ref<Engine::GameObject> aircraftSelector;

private:
    void Unbind();
    Engine::Ref<Engine::Button> boundButton;
};

}  // namespace Game::UI
