#pragma once
// The tutorial flight: pointers at the cockpit controls as the lines ask for them, and a third star for
// landing while the scene's timer still runs.
#include "game/missions/Mission.h"

namespace Game::Systems::Missions {

class Mission1 : public Mission {
public:
    static constexpr const char* TiltLine =
        "Now slide up on the <color=#fcc200>Throttle</color> and <color=#fcc200>Tilt</color> your device to make the "
        "plane lift off.";
    static constexpr const char* JoystickLine =
        "Now slide up on the <color=#fcc200>Throttle</color> and hold down on the <color=#fcc200>Control "
        "Stick</color> to make the plane lift off.";

    void Start() override;
    void InitiateMission() override;
    using Mission::ShowDialog;
    void ShowDialog(int index, float delay, std::function<void()> OnShow) override;
    using Mission::FinishMission;
    void FinishMission(bool succeed) override;
    void OnDestroy() override;

    void EnableEnginePointer();
    void DisableEnginePointer();
    void EnableThrottlePointer();
    void DisableThrottlePointer();
    void EnableSteerPointer();
    void DisableSteerPointer();
    void EnableDoorPointer();
    void DisableDoorPointer();
    void EnableMapPointer();
    void DisableMapPointer();
};

}  // namespace Game::Systems::Missions
