/*
 * Runs the day: Update turns accumulated game seconds into an hour, and about once a second
 * refreshes the clock text, sky, lights and shader vectors from it. The index names the keyframe
 * being approached; UpdateSky blends from the one before it by BlendFactor. SetTime jumps by
 * changing the offset, leaving the accumulated seconds alone. Sky updates take effect only once
 * Begin has made the working material, so the first frames after Start leave the scene's lighting
 * as it was.
 */
#include "game/foundation/TimeCycle.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "game/ui/GeneralInterface.h"

namespace Foundation {

void TimeCycle::Awake() {
    TimeCycle* stored = Stored().Get();
    if (stored == nullptr) Stored() = this;
    else if (stored != this) Engine::Object::DestroyImmediate(this);
}

void TimeCycle::Start() { StartCoroutine(Begin()); }

Engine::Routine TimeCycle::Begin() {
    co_await Engine::NextFrame();
    // Blending writes into the material, so a copy is used and the authored keyframe asset stays
    // unchanged.
    if (!timeCycles.empty())
        if (Engine::Material* first = timeCycles.front().material.Get()) mat = first->Clone();
    co_await Engine::NextFrame();
    UpdateTime();
    index = KeyframeIndex(timeCycles, time);
    // Every run begins at 7 o'clock.
    SetTime(7);
}

void TimeCycle::Update() {
    calculatedTime += Engine::Time::deltaTime();
    // The seconds above still count while stopped, so gameTime moves on although the shown hour
    // does not.
    if (isTimeStopped) return;
    UpdateTime();
    // Sky and clock need no refresh every frame; one second of game time is one minute of the day.
    if (calculatedTime - lastTime < 1) return;
    lastTime = calculatedTime;
    UpdateClock();
    UpdateSky();
    UpdateShaders();
    index = KeyframeIndex(timeCycles, time);
}

void TimeCycle::SetTime(float hour) {
    // From the wrapped game time, not from `time`, which stands still while the clock is stopped.
    timeOffset += hour - Wrap(gameTime());
    // The offset's rounding must not show as a minute less on a stopped clock.
    time = Wrap(hour);
    // Makes the next running Update refresh at once, since the seconds counted are never below 0.
    lastTime = -1;
    UpdateSky();
    UpdateShaders();
    index = KeyframeIndex(timeCycles, time);
    // The sky above was blended with the index from before the jump; this second pass uses the new
    // one.
    StartCoroutine(SkyOnNextFrame());
}

Engine::Routine TimeCycle::SkyOnNextFrame() {
    co_await Engine::NextFrame();
    UpdateSky();
}

void TimeCycle::SetTimeOffset(float offset) {
    timeOffset = offset;
    lastTime = 0;
}

void TimeCycle::SetFog(bool e) { Engine::RenderSettings::Get().fog = e; }

float TimeCycle::Wrap(float hours) {
    while (hours > 24) hours -= 24;
    return hours;
}

std::string TimeCycle::ClockText(float hours) {
    float whole = std::trunc(hours);
    std::string h = std::to_string(static_cast<int>(whole));
    if (h.size() == 1) h = space + h;
    // Truncated, not rounded, so the minutes stay at 59 or less: 7.5 gives 30.
    std::string m = std::to_string(static_cast<int>((hours - whole) * 60));
    if (m.size() == 1) m = zero + m;
    return h + colon + m;
}

int TimeCycle::KeyframeIndex(const std::vector<TimeCycleData>& keys, float hours) {
    // With keyframes at 6, 12 and 18, hour 7 gives 1, while 3 and 20 both give 0, the stretch
    // across midnight.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i - 1].time() <= hours && hours < keys[i].time()) return static_cast<int>(i);
    return 0;
}

float TimeCycle::BlendFactor(const std::vector<TimeCycleData>& keys, int index, float hours) {
    if (keys.empty()) return 0;
    // The index must lie inside the list; UpdateSky corrects it before calling.
    const TimeCycleData& next = keys[static_cast<size_t>(index)];
    const TimeCycleData& prev = index == 0 ? keys.back() : keys[static_cast<size_t>(index - 1)];
    // A keyframe later in the day than the one it leads to belongs to the day before.
    float origin = prev.time() - (hours < prev.time() ? 24 : 0);
    // From a keyframe at 20 to one at 6, the base is -4 and the span 10. Hour 23 gives (23 - 20) /
    // 10 = 0.3, and hour 1 gives (1 + 4) / 10 = 0.5.
    float base = prev.time() - (next.time() < prev.time() ? 24 : 0);
    // A single keyframe makes the divisor 0: at its own hour the result is NaN, at other hours
    // infinity, which clamps to 1.
    float t = (hours - origin) / (next.time() - base);
    // Checked before the clamp, which would pass NaN through.
    if (std::isnan(t)) return 0;
    return Engine::Mathf::Clamp01(t);
}

const TimeCycleData& TimeCycle::Previous() const {
    // The keyframe before the first is the last one of the day; the list must not be empty.
    return index == 0 ? timeCycles.back() : timeCycles[static_cast<size_t>(index - 1)];
}

void TimeCycle::UpdateSky() {
    if (timeCycles.empty()) return;
    // The index is an exposed field and may not fit the list, so a bad value falls back to 0.
    if (index < 0 || index >= static_cast<int>(timeCycles.size())) index = 0;
    const TimeCycleData& prev = Previous();
    const TimeCycleData& next = timeCycles[static_cast<size_t>(index)];
    float t = BlendFactor(timeCycles, index, time);
    // No working material means no change at all, to the lights and fog included.
    if (!mat) return;

    Engine::RenderSettings& settings = Engine::RenderSettings::Get();
    // If either keyframe lacks a material, the sky keeps its previous blend while the colours
    // still move on.
    if (prev.material && next.material) mat->Lerp(*prev.material, *next.material, t);
    settings.fogColour = Engine::Colour::Lerp(prev.fogColor, next.fogColor, t);
    settings.ambientSkyColour = Engine::Colour::Lerp(prev.skyColor, next.skyColor, t);
    settings.ambientEquatorColour = Engine::Colour::Lerp(prev.equatorColor, next.equatorColor, t);
    settings.skybox = mat.get();

    Engine::Light* sunLight = sun.Get();
    Engine::Light* moonLight = moon.Get();
    if (isOvercast) {
        // Both lights point straight up: nothing shines from above through the clouds.
        const Engine::Quaternion up = Engine::Quaternion::LookRotation(Engine::Vector3::Up(), Engine::Vector3::Back());
        if (sunLight != nullptr) {
            sunLight->transform()->SetRotation(up);
            sunLight->intensity = 0;
        }
        if (moonLight != nullptr) moonLight->transform()->SetRotation(up);
        return;
    }
    auto turn = [t](Engine::Light* light, const Engine::Ref<Engine::GameObject>& from,
                    const Engine::Ref<Engine::GameObject>& to) {
        // A light without both direction objects keeps its present rotation.
        if (light == nullptr || !from || !to) return;
        light->transform()->SetRotation(
            Engine::Quaternion::Slerp(from->transform()->rotation(), to->transform()->rotation(), t));
    };
    turn(sunLight, prev.sunDirection, next.sunDirection);
    turn(moonLight, prev.moonDirection, next.moonDirection);
    if (sunLight != nullptr) {
        sunLight->colour = Engine::Colour::Lerp(prev.sunColor, next.sunColor, t);
        // From 0.5 to 1.5 at t = 0.25 this gives 0.75.
        sunLight->intensity = prev.sunIntensity + t * (next.sunIntensity - prev.sunIntensity);
    }
    if (moonLight != nullptr) moonLight->colour = Engine::Colour::Lerp(prev.moonColor, next.moonColor, t);
}

void TimeCycle::UpdateShaders() {
    auto toward = [](const Engine::Light* light) {
        // Negated, because a light's forward runs away from it and the shaders receive the
        // direction towards it.
        Engine::Vector3 f = light->transform()->forward();
        return Engine::Vector4{-f.x, -f.y, -f.z, 0};
    };
    if (const Engine::Light* s = sun.Get()) Engine::Shader::SetGlobalVector(GlobalSunDirection, toward(s));
    if (const Engine::Light* m = moon.Get()) Engine::Shader::SetGlobalVector(GlobalMoonDirection, toward(m));
}

void TimeCycle::UpdateClock() {
    auto* screen = Game::UI::GeneralInterface::FindInstance();
    if (screen == nullptr) return;
    if (Engine::Text* clock = screen->clock.Get()) clock->text = ClockText(time);
}

}  // namespace Foundation

AERO_TYPE(Foundation::TimeCycle, "Foundation.TimeCycle", Engine::Component) {
    t.Field("sun", &Foundation::TimeCycle::sun);
    t.Field("moon", &Foundation::TimeCycle::moon);
    t.Field("timeCycles", &Foundation::TimeCycle::timeCycles);
    t.Field("isOvercast", &Foundation::TimeCycle::isOvercast);
    t.Field("calculatedTime", &Foundation::TimeCycle::calculatedTime);
    t.Field("index", &Foundation::TimeCycle::index);
    t.Field("lastTime", &Foundation::TimeCycle::lastTime);
    t.Field("time", &Foundation::TimeCycle::time);
    t.Field("timeOffset", &Foundation::TimeCycle::timeOffset);
    t.Field("isTimeStopped", &Foundation::TimeCycle::isTimeStopped);
    t.Operation("SetTime", &Foundation::TimeCycle::SetTime);
    t.Operation("SetFog", &Foundation::TimeCycle::SetFog);
}
