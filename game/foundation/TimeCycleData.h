#pragma once
// One authored keyframe of the day: sky material, fog and ambient colours, light directions and colours.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/render/Material.h"

namespace Foundation {

struct TimeCycleData {
    float time() const { return _time; }

    // Hour of day, 0 to 24; keyframes are authored in ascending order.
    float _time = 0;
    Engine::Ref<Engine::Material> material;
    Engine::Colour fogColor;
    Engine::Colour skyColor;
    Engine::Colour equatorColor;
    // Their rotations are the lights' rotations at this hour.
    Engine::Ref<Engine::GameObject> sunDirection;
    Engine::Ref<Engine::GameObject> moonDirection;
    Engine::Colour sunColor;
    Engine::Colour moonColor;
    float sunIntensity = 1;
    // Authored with the others; the moon keeps its own light's intensity.
    float moonIntensity = 1;
};

}  // namespace Foundation
