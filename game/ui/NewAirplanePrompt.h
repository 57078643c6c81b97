#pragma once
// Tells the player that an aircraft has become affordable or unlockable, and on request takes the pilot to
// the nearest selection point offering it, with the aircraft selected.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/foundation/Aircraft.h"
#include "game/foundation/EventChannel.h"

namespace Game::UI {

class AicraftSelectionSystem;

class NewAirplanePrompt : public Engine::Component {
public:
    static constexpr float ShowSeconds = 10;

    void Update() override;
    void OnDisable() override;

    void SearchForAvailableAirplane();
    void ShowAirplanePrompt(const Foundation::Data::Aircraft& aircraft);
    void TakePlayerToAircraftSelection();
    void EnableAircraftSelection(const Foundation::Data::Aircraft& targetAircraft);
    AicraftSelectionSystem* FindClosestAircraftSelection(const Foundation::Data::Aircraft& targetAircraft) const;
    void Hide();

    Engine::Ref<Engine::Image> planeImg;
    // The prompt's root.
    Engine::Ref<Engine::GameObject> go;
    // The pilot listens here to leave the aircraft he sits in.
    Engine::Ref<Foundation::Events::EventChannel> tellPlayerToExitVehicle;
    Foundation::Data::Aircraft currentAircraft;
};

}  // namespace Game::UI
