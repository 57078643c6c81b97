#pragma once
// How a scene is lit: three-colour ambient, fog, sky colours or skybox material, sun. A scene authors it
// (SceneLighting) and the runtime draws with it (RenderSettings).
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"

namespace Engine {

class Light;
class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Lighting {
    Colour ambientSkyColour{0.212f, 0.227f, 0.259f, 1};
    Colour ambientEquatorColour{0.114f, 0.125f, 0.133f, 1};
    Colour ambientGroundColour{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1;

    bool fog = false;
    Colour fogColour{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    // Sky drawn behind cameras that clear to the skybox: a gradient, or the skybox material's colours
    // ("_SkyTint" top, "_HorizonColor", "_GroundColor"; its main colour when those are absent).
    Colour skyTopColour{0.25f, 0.45f, 0.8f, 1};
    Colour skyHorizonColour{0.7f, 0.8f, 0.9f, 1};
    Colour skyBottomColour{0.35f, 0.35f, 0.35f, 1};
    Ref<Material> skybox;
    // The directional light that lights the scene; the first enabled directional light when unset.
    Ref<Light> sun;
    // A second directional light, dimmer and without shadows (the moon); none when unset.
    Ref<Light> moon;
};

}  // namespace Engine
