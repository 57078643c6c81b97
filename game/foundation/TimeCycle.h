#pragma once
// The day and night cycle; so far only what the level flow and the menu use of it.
#include "game/foundation/SceneSingleton.h"

namespace Foundation {

class TimeCycle : public NonCreativeSceneSingleton<TimeCycle> {
public:
    // Lives with its scene: stores itself or drops a duplicate, without surviving loads.
    void Awake() override;
    // Sets the time of day to exactly `hour`.
    void SetTime(float hour);

    float time = 7;
    bool isTimeStopped = false;
};

}  // namespace Foundation
