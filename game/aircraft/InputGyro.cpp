/*
 * Blends accelerometer readings into a stored vector and returns them rotated by the calibration
 * matrix. Calibration first refreshes that vector through GetAngle, then builds the matrix later
 * calls use.
 */
#include "game/aircraft/InputGyro.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

Engine::Vector3 InputGyro::GetAngle(bool DoInstant) {
    Engine::Vector3 a = Engine::Input::acceleration();
    // At the default rate a 0.01 s frame covers a fifth of the gap; from 0.05 s on, the clamp
    // takes the whole gap without overshoot.
    float k = DoInstant ? 1.0f : Engine::Mathf::Clamp01(LerpSpeed * Engine::Time::unscaledDeltaTime());
    // A broken reading is skipped so the smoothed state stays finite.
    if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(k)) {
        smoothed.z += (a.z - smoothed.z) * k;
        smoothed.y += (a.y - smoothed.y) * k;
        smoothed.x += (a.x - smoothed.x) * k;
    }
    // The fold works on a copy, so it does not feed back into the smoothing.
    Engine::Vector3 reading = smoothed;
    if (reading.z > 0) reading.y = reading.y < 0 ? -1.0f : 2.0f * reading.y + 1.0f;
    return CalibrationMatrix.MultiplyVector(reading);
}

void InputGyro::calibrateAccelerometer() {
    GetAngle(true);
    Engine::Quaternion r = Engine::Quaternion::Identity();
    // Without a reading (a desktop) there is no attitude to take: neutral stays the identity.
    if (smoothed.SqrMagnitude() > 1e-12f) r = Engine::Quaternion::FromToRotation(Engine::Vector3{0, 0, -1}, smoothed);
    // The inverse turns the attitude held now back onto (0, 0, -1).
    CalibrationMatrix = Engine::Matrix4x4::TRS(Engine::Vector3{}, r, Engine::Vector3::One()).Inverse();
}

AERO_TYPE(InputGyro, "InputGyro", Engine::Component) {
    t.Field("LerpSpeed", &InputGyro::LerpSpeed);
    t.Operation("calibrateAccelerometer", &InputGyro::calibrateAccelerometer);
}
