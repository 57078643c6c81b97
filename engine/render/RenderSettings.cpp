/*
 * Finds the current runtime's render settings and works out sky colours and fog cover from them.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

RenderSettings& RenderSettings::Get() {
    RenderSystem* system = RenderSystem::Current();
    // A reference cannot be null, so a missing render system throws.
    if (system == nullptr) throw std::logic_error("render settings need a running engine");
    return system->settings();
}

void RenderSettings::SkyColours(Colour& top, Colour& horizon, Colour& bottom) const {
    top = skyTopColour;
    horizon = skyHorizonColour;
    bottom = skyBottomColour;
    const Material* sky = skybox.Get();
    if (sky == nullptr) return;
    bool any = false;
    if (sky->colours.count("_SkyTint")) { top = sky->GetColour("_SkyTint"); any = true; }
    if (sky->colours.count("_HorizonColor")) { horizon = sky->GetColour("_HorizonColor"); any = true; }
    if (sky->colours.count("_GroundColor")) { bottom = sky->GetColour("_GroundColor"); any = true; }
    // A skybox with none of the three named colours paints the whole sky in its main colour; with
    // some of them, the others keep the values from the settings.
    if (!any) top = horizon = bottom = sky->colour;
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 0;
    float d = std::max(distance, 0.0f);
    float clear = 1;
    switch (fogMode) {
        case FogMode::Linear:
            // With start 10 and end 50, a distance of 20 is 30 / 40 = 0.75 clear, so 0.25 fog. The
            // lower bound avoids dividing by zero when start and end coincide.
            clear = std::clamp((fogEndDistance - d) / std::max(fogEndDistance - fogStartDistance, 0.0001f), 0.0f, 1.0f);
            break;
        case FogMode::Exponential: clear = std::exp(-fogDensity * d); break;
        case FogMode::ExponentialSquared: {
            float k = fogDensity * d;
            clear = std::exp(-k * k);
            break;
        }
    }
    return 1 - clear;
}

}  // namespace Engine
