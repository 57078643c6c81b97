#pragma once
// The world's collectible stars: each is collected once per save by flying the controlled aircraft through it.
// A star's place in `stars` (hierarchy order below this object) is its saved identity, so that order must stay.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Control {
class AircraftInput;
}  // namespace Game::Control

namespace Game::Core {
class Star;
}  // namespace Game::Core

namespace Game::Systems {

class StarsManager : public Foundation::SceneSingleton<StarsManager> {
public:
    static constexpr int TotalStars = 40;

    void Start() override;
    void Update() override;

    void OnStarTriggerEnter(Game::Core::Star* star, Game::Control::AircraftInput* aircraft);
    void SetStarsVisibility(bool visible);

    // Parent of all the stars; hidden while a mission runs.
    Engine::Ref<Engine::GameObject> starsGO;
    std::vector<Engine::Ref<Game::Core::Star>> stars;

private:
    // Stored indices that name a star here, each once: the stored list itself is never rewritten.
    std::vector<bool> CollectedStars() const;
    int IndexOf(const Game::Core::Star* star) const;
};

}  // namespace Game::Systems
