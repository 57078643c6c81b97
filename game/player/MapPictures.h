#pragma once
// Draws the minimap's two pictures from the world's own height fields and sea when the game starts, so they
// always match the terrain: the regular one, and one with the sea at its flooded level.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture2D.h"
#include "game/player/Map.h"

namespace Game::Core {

class MapPictures : public Engine::Component {
public:
    Engine::Ref<Map> map;
    // Pixels on each side of a picture.
    int resolution = 1024;
    // True height of the sea surface in the flooded world.
    float floodedSeaLevel = 20;
    // Water where no sea object gives its colour, and the colour the sea darkens to far from any shore.
    Engine::Colour seaColour{0.16f, 0.42f, 0.6f, 1};
    Engine::Colour deepSeaColour{0.09f, 0.26f, 0.42f, 1};

    void Start() override;

    // The mapped square seen from above, rows from the top, with the sea surface at `seaLevel` (true height).
    std::string Draw(const std::vector<Engine::MeshFilter*>& terrains, float seaLevel, const Engine::Colour& sea) const;

private:
    std::unique_ptr<Engine::Texture2D> regular;
    std::unique_ptr<Engine::Texture2D> flooded;
};

}  // namespace Game::Core
