#include "engine/render/RenderSettings.h"

#include <stdexcept>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

RenderSettings& RenderSettings::Get() {
    RenderSystem* system = RenderSystem::Current();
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
    if (!any) top = horizon = bottom = sky->colour;
}

}  // namespace Engine
