#pragma once
// The terrain tile on this object follows the graphics tier: detail, base-map distance and, on a very
// weak device, no instanced drawing; normal maps are dropped and its edges are joined to its neighbours.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Terrain;
}

namespace Foundation {

class TerrainQualitySetter : public Engine::Component {
public:
    Engine::Ref<Engine::Terrain> leftNeighbor;
    Engine::Ref<Engine::Terrain> topNeighbor;
    Engine::Ref<Engine::Terrain> rightNeighbor;
    Engine::Ref<Engine::Terrain> bottomNeighbor;
    Engine::Ref<Engine::Terrain> t;

    void Start() override;
    void OnDestroy() override;
    void SetTerrainQuality();
    // The same removal on the older texture list.
    void RemoveNormalMaps();

private:
    bool subscribed = false;
};

}  // namespace Foundation
