#pragma once
// The time of day of the open world: one game hour per 60 s of game time, blending the sky, fog, ambient
// light, sun and moon between authored keyframes, and the in-game clock.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/foundation/SceneSingleton.h"
#include "game/foundation/TimeCycleData.h"

namespace Foundation {

class TimeCycle : public NonCreativeSceneSingleton<TimeCycle> {
public:
    static constexpr const char* space = " ";
    static constexpr const char* colon = ":";
    static constexpr const char* zero = "0";
    static constexpr const char* GlobalSunDirection = "GlobalSunDirection";
    static constexpr const char* GlobalMoonDirection = "GlobalMoonDirection";
    // Game seconds per hour of day.
    static constexpr float SecondsPerHour = 60;

    // Lives with its scene: stores itself or drops a duplicate, without surviving loads.
    void Awake() override;
    void Start() override;
    void Update() override;

    float gameTime() const { return calculatedTime / SecondsPerHour + timeOffset; }
    float GetTime() const { return time; }
    void UpdateTime() { time = Wrap(gameTime()); }
    // The time of day becomes `hour` (wrapped), running or stopped; the sky follows at once.
    void SetTime(float hour);
    void SetTimeOffset(float offset);
    void SetFog(bool e);

    void UpdateSky();
    void UpdateShaders();
    void UpdateClock();

    // Above 24 subtracts whole days; 24 itself and negative hours stay.
    static float Wrap(float hours);
    // " 7:30", "13:03": hours padded with a space, minutes with a zero.
    static std::string ClockText(float hours);
    // The keyframe the sky blends towards at `hours`: 0 before the first and from the last one on.
    static int KeyframeIndex(const std::vector<TimeCycleData>& keys, float hours);
    // How far from the keyframe before `index` towards `index` the sky is, 0..1 (across midnight too).
    static float BlendFactor(const std::vector<TimeCycleData>& keys, int index, float hours);

    Engine::Ref<Engine::Light> sun;
    Engine::Ref<Engine::Light> moon;
    std::vector<TimeCycleData> timeCycles;
    bool isOvercast = false;
    // Scaled seconds since the component started, also while the clock is stopped.
    float calculatedTime = 0;
    int index = 0;
    float lastTime = -1;
    // The working skybox material, a copy made at start.
    std::unique_ptr<Engine::Material> mat;
    float time = 7;
    float timeOffset = 0;
    bool isTimeStopped = false;

private:
    Engine::Routine Begin();
    Engine::Routine SkyOnNextFrame();
    const TimeCycleData& Previous() const;
};

}  // namespace Foundation
