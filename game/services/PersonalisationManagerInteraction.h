#pragma once
// The game's side of the consent flow: starts it at the first frame, shows the game's own consent screen,
// and hands over to the main menu when the flow ends; others read its two flags.
#include "game/foundation/SceneSingleton.h"

class PersonalisationManagerInteraction : public Foundation::SceneSingleton<PersonalisationManagerInteraction> {
public:
    // Registered only when the accessor first finds it; does not survive scene loads.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowPersonalisationScreen();
    void HidePersonalisationScreen();
    // The hand-over to the main menu.
    void ContinueToGame();
    // The consent screen's continue button.
    void PersonalisationContinueClick();

    // The flow has handed over to the main menu.
    bool isContinueToGameCalled = false;
    // The game's consent screen has been shown and not yet continued.
    bool isInPersonalizationScreen = false;
};
