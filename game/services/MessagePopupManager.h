#pragma once
// The message popup that receives the rating prompt's fallback texts; this game shows nothing.
#include <string>

#include "game/foundation/SceneSingleton.h"

class MessagePopupManager : public Foundation::SceneSingleton<MessagePopupManager> {
public:
    static void ShowMessage(const std::string& title, const std::string& message);
};
