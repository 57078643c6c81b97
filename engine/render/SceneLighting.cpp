/*
 * Registers the lighting fields and fog modes by name, and copies a component's lighting into the
 * current runtime's render settings when it is enabled. It is a one-time copy: later edits to the
 * component reach the settings only through another Apply or OnEnable, and of several components
 * the last one enabled wins.
 */
#include "engine/render/SceneLighting.h"

#include "engine/core/TypeRegistration.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_ENUM(FogMode, {{"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2}});

AERO_TYPE(Engine::SceneLighting, "Engine.SceneLighting", Engine::Component) {
    t.Field("ambientSkyColour", &SceneLighting::ambientSkyColour);
    t.Field("ambientEquatorColour", &SceneLighting::ambientEquatorColour);
    t.Field("ambientGroundColour", &SceneLighting::ambientGroundColour);
    t.Field("ambientIntensity", &SceneLighting::ambientIntensity);
    t.Field("fog", &SceneLighting::fog);
    t.Field("fogColour", &SceneLighting::fogColour);
    t.Field("fogMode", &SceneLighting::fogMode);
    t.Field("fogDensity", &SceneLighting::fogDensity);
    t.Field("fogStartDistance", &SceneLighting::fogStartDistance);
    t.Field("fogEndDistance", &SceneLighting::fogEndDistance);
    t.Field("skyTopColour", &SceneLighting::skyTopColour);
    t.Field("skyHorizonColour", &SceneLighting::skyHorizonColour);
    t.Field("skyBottomColour", &SceneLighting::skyBottomColour);
    t.Field("skybox", &SceneLighting::skybox);
    t.Field("sun", &SceneLighting::sun);
    t.Field("moon", &SceneLighting::moon);
}

// The cast limits the assignment to the Lighting part, so whatever else the settings hold, such as
// the global shader values, survives a change of lighting.
void SceneLighting::Apply(RenderSettings& settings) const { static_cast<Lighting&>(settings) = *this; }

void SceneLighting::OnEnable() {
    // Without a runtime there is no system to receive the values, and enabling does nothing.
    if (RenderSystem* system = RenderSystem::Current()) Apply(system->settings());
}

}  // namespace Engine
