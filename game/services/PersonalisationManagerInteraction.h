#pragma once
// The game's side of the consent flow: its consent screen and the hand-over flags others read.
#include "game/foundation/SceneSingleton.h"

class PersonalisationManagerInteraction : public Foundation::SceneSingleton<PersonalisationManagerInteraction> {
public:
    // The flow has handed over to the main menu.
    // Registered only when the accessor first finds it; does not survive scene loads.
    void Awake() override {}

    bool isContinueToGameCalled = false;
    // The game's consent screen has been shown and not yet continued.
    bool isInPersonalizationScreen = false;
};
