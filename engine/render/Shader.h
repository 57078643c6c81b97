#pragma once
// Global shader values by name, shared by every material of the current runtime.
#include <string>

#include "engine/math/Colour.h"
#include "engine/math/Vector4.h"

namespace Engine {

class Shader {
public:
    static void SetGlobalVector(const std::string& name, const Vector4& value);
    static Vector4 GetGlobalVector(const std::string& name);
    static void SetGlobalFloat(const std::string& name, float value);
    static float GetGlobalFloat(const std::string& name);
    static void SetGlobalColour(const std::string& name, const Colour& value);
    static Colour GetGlobalColour(const std::string& name);
    // Shaders the renderer knows: "Standard", "Unlit/Color", "Unlit/Texture", "Skybox", "Particles".
    static bool Exists(const std::string& name);
};

}  // namespace Engine
