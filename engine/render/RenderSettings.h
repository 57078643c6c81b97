#pragma once
// Scene-wide look: the lighting drawn with now, and global shader values.
#include <map>
#include <string>

#include "engine/math/Vector4.h"
#include "engine/render/Lighting.h"

namespace Engine {

class RenderSettings : public Lighting {
public:
    // The current runtime's settings (held by its render system).
    static RenderSettings& Get();

    // Values every shader sees ("GlobalSunDirection", "GlobalMoonDirection").
    std::map<std::string, Vector4> globalVectors;
    std::map<std::string, float> globalFloats;
    std::map<std::string, Colour> globalColours;

    // Sky colours after the skybox material is taken into account.
    void SkyColours(Colour& top, Colour& horizon, Colour& bottom) const;
    // How much of the fog colour covers a surface this many metres from the camera: 0 clear, 1 all fog
    // (the renderer's shader uses the same law).
    float FogFactor(float distance) const;
};

}  // namespace Engine
