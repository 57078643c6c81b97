#pragma once
// The main menu's pilot showroom: the chosen model in a lit room seen by its own camera, browsed with next and
// previous, locked characters bought with coins or unlocked by a star total; the choice is saved.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class CharacterSelectionToggle;

class CharacterSelectionSystem : public Foundation::SceneSingleton<CharacterSelectionSystem> {
public:
    // The index is in the saved list of owned characters.
    static bool IsOwned(int index);

    void Start() override;

    // Back to the showroom on return to the main menu.
    void Enable();
    // Leaves the showroom when the game is entered.
    void Disable();
    void NextCharacter();
    void PreviousCharacter();
    void SetCharacter(int index);
    void BuyPlayer();
    void BuyPlayerStar();
    void UpdateCharacter();
    void UpdateCharactersUI();
    void UpdateSaveFile();

    // The characters the showroom can show: models, names and toggles alike.
    int Count() const;

    std::vector<Engine::Ref<Engine::GameObject>> characters;
    std::vector<std::string> characterNames;
    std::vector<Engine::Ref<Engine::GameObject>> lights;
    Engine::Ref<Engine::GameObject> cameraCharacterSelection;
    int characterIndex = 0;

private:
    // The saved choice when the showroom has it, else the first character.
    int StoredIndex() const;
    CharacterSelectionToggle* ToggleAt(int index) const;
    void Browse(int index);
    void ShowPurchaseButtons(bool shown);
};

}  // namespace Game::UI
