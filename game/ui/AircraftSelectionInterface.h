#pragma once
// The aircraft selection screen's widgets; the open selection point binds them while it is open.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/foundation/SceneSingleton.h"
#include "game/ui/AircraftCategoryOption.h"
#include "game/ui/AircraftStatPanel.h"

namespace Game::Core {
class StarCollectedUI;
}

namespace Game::UI {

class AircraftSelectionInterface : public Foundation::SceneSingleton<AircraftSelectionInterface> {
public:
    void ActivateInterface();
    void DeactivateInterface();
    void ShowUnavailablePopup(const std::string& message);
    // Puts the remembered message back on the popup (bound in the scene).
    void SetText();

    Engine::Ref<Engine::GameObject> _interface;
    Engine::Ref<Engine::Transform> listContent;
    Engine::Ref<AircraftStatPanel> statPanel;
    Engine::Ref<Engine::Button> back;
    Engine::Ref<Engine::Button> buyMoney;
    Engine::Ref<Engine::Button> buyStar;
    Engine::Ref<Engine::GameObject> locked;
    Engine::Ref<Engine::Button> select;
    Engine::Ref<Engine::Button> next;
    Engine::Ref<Engine::Button> previous;
    Engine::Ref<AircraftCategoryOption> shortHaul;
    Engine::Ref<AircraftCategoryOption> commecrial;
    Engine::Ref<AircraftCategoryOption> special;
    Engine::Ref<Game::Core::StarCollectedUI> unavailablePopup;
    std::string mess;
};

}  // namespace Game::UI
