#pragma once
// The debug panel's operations, bound to its buttons and sliders: coins, progress, time of day, game and
// walking speed, a lift for the pilot, a tour of the mission markers and the end of the running mission.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class GameObject;
}

namespace Foundation {

class DebugHUD : public Engine::Component {
public:
    static constexpr int GivenCoins = 10000;
    static constexpr float JumpHeight = 250;
    static constexpr int LastMarker = 20;
    static constexpr const char* MarkerPrefix = "Mission Marker ";

    void Awake() override;
    void Start() override;

    void Show();
    void GiveMoney();
    void ResetProgress();
    // 0..1 sweeps a whole day.
    void SetTimeOffset(float value);
    // 0..1 (clamped) gives a game speed of 1..8.
    void SetTimeScale(float value);
    // 0..1 (clamped) gives the walking pilot a speed of 5..500.
    void SetPlayerSpeed(float value);
    void Jump();
    void NextMission();
    void CompleteActiveMission();
    void ShowAdInspector();
    void ShowRatingPrompt();

    int missinId = 1;
    Engine::Ref<Engine::GameObject> hud;

private:
    Engine::Routine HideAfterAFrame();
};

}  // namespace Foundation
