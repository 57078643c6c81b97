#pragma once
// One ground texture of a terrain: its picture, an optional normal map and the size one tile covers.
#include <string>

#include "engine/math/Vector2.h"

namespace Engine {

struct TerrainLayer {
    std::string diffuseTexture;
    std::string normalMapTexture;
    Vector2 tileSize{15, 15};
};

}  // namespace Engine
