#pragma once
// Creates the walking pilot from the chosen character template: on entering the game, 2 s after an
// aircraft loses control while no pilot exists, and on respawn.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Core {

class CharacterLoader : public Foundation::SceneSingleton<CharacterLoader> {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Creates the pilot when the game is entered and none exists.
    void LoadCharacter();
    bool isInGame() const { return _isInGame; }
    void SetIsInGame(bool value);
    void LoadCharacterDelayed() { LoadCharacterDelayed(2); }
    void LoadCharacterDelayed(float delay);
    void RespawnPlayer();

    // Character templates, indexed by the saved player choice.
    std::vector<Engine::Ref<Engine::GameObject>> characters;
    bool _isInGame = false;

private:
    Engine::Routine Respawn();
    Engine::Ref<Foundation::Events::EventChannel> disconnectChannel;
};

}  // namespace Game::Core
