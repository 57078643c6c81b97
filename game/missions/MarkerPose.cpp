/*
 * Computes poses from a marker's position: a turn about the vertical toward the camera, and a spot
 * beside the marker for the pilot.
 */
#include "game/missions/MarkerPose.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Game::Core {

using Engine::Vector3;

void MarkerPose::TurnToCamera(Engine::Transform* marker, const Vector3& camera) {
    const Vector3 here = marker->position();
    const Vector3 toward{camera.x - here.x, 0, camera.z - here.z};
    // Too short a direction cannot be normalised, so the marker keeps its rotation.
    if (toward.SqrMagnitude() < 1e-10f) return;
    marker->SetRotation(Engine::Quaternion::LookRotation(toward.Normalized(), Vector3::Up()));
    Vector3 e = marker->eulerAngles();
    marker->SetEulerAngles({e.x, e.y + 180, e.z});
}

void MarkerPose::PutPilotBeside(Engine::Transform* marker, Engine::Transform* pilot) {
    // 11 ahead and 11 to the left puts the pilot about 15.6 units away.
    const Vector3 at = marker->position() + marker->forward() * AbortOffset - marker->right() * AbortOffset;
    pilot->SetPosition(at);
    const Vector3 toMarker = marker->position() - at;
    if (toMarker.SqrMagnitude() > 1e-10f) pilot->SetRotation(Engine::Quaternion::LookRotation(toMarker.Normalized()));
}

}  // namespace Game::Core
