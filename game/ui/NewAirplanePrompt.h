#pragma once
// The prompt that an aircraft has become affordable; so far the search request and hiding the prompt.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::UI {

class NewAirplanePrompt : public Engine::Component {
public:
    void SearchForAvailableAirplane();
    void Hide();

    // The prompt's root.
    Engine::Ref<Engine::GameObject> go;
    // Searches asked for so far.
    int searchCount = 0;
};

}  // namespace Game::UI
