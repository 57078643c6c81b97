/*
 * Turns an object by adding to stored Euler angles and writing them all back every frame. Start
 * derives the direction and the first angles that Update builds on, or disables the component when
 * the axis has no length.
 */
#include "game/foundation/Rotator.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Foundation {

void Rotator::Start() {
    direction = axis.Normalized();
    if (direction == Engine::Vector3::Zero()) {
        Engine::Log::Warning("Rotator on '" + GetName() + "' has no axis; it stays still", this);
        SetEnabled(false);
        return;
    }
    seed = Engine::Random::SRange(0.0f, 360.0f);
    // A full turn is the same angle as 0.
    if (seed >= 360) seed = 0;
    // Axis (0, 2, 0) with seed 90 gives (0, 90, 0).
    euler = direction * seed;
    transform()->SetLocalEulerAngles(euler);
}

void Rotator::Update() {
    // Scaled by frame time: 0.02 s adds 1 degree.
    euler += direction * (DegreesPerSecond * Engine::Time::deltaTime());
    // Each angle is a whole turn apart from itself: kept below 360, a long session keeps the float's precision.
    euler = {std::fmod(euler.x, 360.0f), std::fmod(euler.y, 360.0f), std::fmod(euler.z, 360.0f)};
    transform()->SetLocalEulerAngles(euler);
}

}  // namespace Foundation

AERO_TYPE(Foundation::Rotator, "Foundation.Rotator", Engine::Component) {
    t.Field("axis", &Foundation::Rotator::axis);
    t.Field("seed", &Foundation::Rotator::seed);
}
