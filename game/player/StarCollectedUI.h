#pragma once
// A timed popup with a label; so far only its text, set by the screens that show it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Game::Core {

class StarCollectedUI : public Engine::Component {
public:
    void SetText(const std::string& text);

    Engine::Ref<Engine::Text> txt;
};

}  // namespace Game::Core
