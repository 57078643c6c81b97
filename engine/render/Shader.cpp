/*
 * Stores and reads global shader values in the maps of the current render settings. Vectors,
 * floats and colours have separate maps, so one name can hold a value of each kind, and setting a
 * name again replaces its value.
 */
#include "engine/render/Shader.h"

#include "engine/render/RenderSettings.h"

namespace Engine {

void Shader::SetGlobalVector(const std::string& name, const Vector4& value) { RenderSettings::Get().globalVectors[name] = value; }

Vector4 Shader::GetGlobalVector(const std::string& name) {
    auto& map = RenderSettings::Get().globalVectors;
    auto it = map.find(name);
    // Looking up with find keeps a read from adding an entry; a name that was not set reads as a
    // default vector.
    return it == map.end() ? Vector4{} : it->second;
}

void Shader::SetGlobalFloat(const std::string& name, float value) { RenderSettings::Get().globalFloats[name] = value; }

float Shader::GetGlobalFloat(const std::string& name) {
    auto& map = RenderSettings::Get().globalFloats;
    auto it = map.find(name);
    return it == map.end() ? 0.0f : it->second;
}

void Shader::SetGlobalColour(const std::string& name, const Colour& value) { RenderSettings::Get().globalColours[name] = value; }

Colour Shader::GetGlobalColour(const std::string& name) {
    auto& map = RenderSettings::Get().globalColours;
    auto it = map.find(name);
    // An unset colour reads as black, so callers cannot tell it from one set to black.
    return it == map.end() ? Colour::Black() : it->second;
}

bool Shader::Exists(const std::string& name) {
    return name == "Standard" || name == "Unlit/Color" || name == "Unlit/Texture" || name == "Skybox" ||
           name == "Particles";
}

}  // namespace Engine
