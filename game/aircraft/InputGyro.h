#pragma once
// The tilt sensor: a smoothed accelerometer reading calibrated to the attitude held at Play and Resume.
// So far only the recalibration the menu asks for.
#include "game/foundation/SceneSingleton.h"

class InputGyro : public Foundation::SceneSingleton<InputGyro> {
public:
    // Takes the current device attitude as neutral.
    void calibrateAccelerometer();

    int calibrationCount = 0;
};
