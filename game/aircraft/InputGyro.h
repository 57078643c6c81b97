#pragma once
// The tilt sensor: the accelerometer smoothed and turned into the frame the player calibrated as neutral.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "game/foundation/SceneSingleton.h"

class InputGyro : public Foundation::SceneSingleton<InputGyro> {
public:
    // Smoothing rate per second of real time.
    float LerpSpeed = 20;
    // Maps the smoothed reading into the calibrated frame (its rotation part).
    Engine::Matrix4x4 CalibrationMatrix = Engine::Matrix4x4::Identity();

    // The smoothed accelerometer reading in device axes (units of g), never folded.
    Engine::Vector3 RawSmoothedAngle() const { return smoothed; }
    void SetRawSmoothedAngle(const Engine::Vector3& value) { smoothed = value; }

    // Updates the smoothed reading (at once with `DoInstant`) and returns it calibrated. Face down (smoothed
    // z above 0) the returned y is folded: negative becomes -1, anything else 2y + 1.
    Engine::Vector3 GetAngle(bool DoInstant);
    // Takes the attitude the device is held in now as neutral.
    void calibrateAccelerometer();

private:
    Engine::Vector3 smoothed;
};
