#pragma once
// Poses the mission and side-mission markers share: the sign turned to the camera, and the pilot put down
// beside a marker after its brief is cancelled.
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Game::Core {

class MarkerPose {
public:
    // Where the brief's cancel puts the pilot: this far ahead of the marker and to its left.
    static constexpr float AbortOffset = 11;

    // Turns the marker to face `camera` at its own height, then half a turn about the vertical: the sign's
    // front then faces the camera. A camera straight above leaves it as it is.
    static void TurnToCamera(Engine::Transform* marker, const Engine::Vector3& camera);
    // Puts the pilot ahead of the marker and to its left, facing the marker (height difference included).
    static void PutPilotBeside(Engine::Transform* marker, Engine::Transform* pilot);
};

}  // namespace Game::Core
