#pragma once
// What the mission scripts ask of the object the player controls now: the pilot on foot or an aircraft.
namespace Engine {
class GameObject;
}

namespace Game::Systems::Missions {

class ControlledVehicle {
public:
    // The controlled object, or null when nothing is controlled.
    static Engine::GameObject* Object();
    // An existing controlled object that is not the walking pilot.
    static bool IsAircraft();
    // Speed of its physics body (on it or a parent); 0 without one.
    static float Speed();
};

}  // namespace Game::Systems::Missions
