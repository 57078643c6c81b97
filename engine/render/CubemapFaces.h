#pragma once
// A cube texture is a content folder of six square images named after the engine's axes: +x, -x, +y, -y, +z, -z.
// The up image's top edge meets the back image, the down image's top edge the front one. Materials name it as
// the texture "_Tex"; the direction looked along is turned by their matrix "_CubeRot" before the lookup.
namespace Engine {

inline constexpr const char* CubemapFaceFiles[6] = {"right.png", "left.png", "up.png", "down.png", "front.png", "back.png"};
inline constexpr const char* CubemapTexture = "_Tex";
inline constexpr const char* CubemapRotation = "_CubeRot";

}  // namespace Engine
