#pragma once
// The pause menu's respawn-or-quit button: during a mission it quits the mission as failed, otherwise it
// puts the pilot back at the saved location; either way the game resumes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::UI {

class RefreshButton : public Engine::Component {
public:
    static constexpr const char* a = "Respawn";
    static constexpr const char* b = "Quit Mission";
    static constexpr const char* QuitReason = "You've quit the mission!";

    void Update() override;
    void Click();

    bool isInMission() const { return _isInMission; }
    // A change switches the label and the icon.
    void SetIsInMission(bool value);

    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Image> img;
    std::string refresh;
    std::string exit;
    bool _isInMission = false;
};

}  // namespace Game::UI
