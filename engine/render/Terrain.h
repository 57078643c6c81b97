#pragma once
// Drawing settings of a height-field tile (the mesh filter beside it holds the heights): detail, the
// distance beyond which it draws its base map, instanced drawing, its ground layers and its neighbours.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TerrainLayer.h"

namespace Engine {

class Mesh;
class MeshFilter;

class Terrain : public Component {
public:
    bool IsBehaviour() const override { return false; }

    // Screen pixels of height error allowed when the tile is simplified.
    float heightmapPixelError = 5;
    // Beyond this distance from the camera the ground shows its blended base colour only.
    float basemapDistance = 1000;
    bool drawInstanced = true;
    Ref<Terrain> leftNeighbor;
    Ref<Terrain> topNeighbor;
    Ref<Terrain> rightNeighbor;
    Ref<Terrain> bottomNeighbor;

    // Copies out: a change takes effect only when given back with SetTerrainLayers.
    std::vector<TerrainLayer> terrainLayers() const { return layers; }
    void SetTerrainLayers(std::vector<TerrainLayer> value) { layers = std::move(value); }
    // The older texture list, kept in the same form.
    std::vector<TerrainLayer> splatPrototypes() const { return prototypes; }
    void SetSplatPrototypes(std::vector<TerrainLayer> value) { prototypes = std::move(value); }

    // Tiles whose shared edges are drawn to match.
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);

    // Every how many height samples the drawn surface keeps one: 1 under 4 pixels of error, 2 from 4,
    // 4 from 8, 8 from 16.
    int SampleStep() const;
    // What `filter` (this tile's heights) draws: its mesh at this tile's step, each side that has a
    // neighbour drawing coarser matched to that neighbour's edge.
    Mesh* DrawnMesh(MeshFilter& filter) const;

    // Authored lists (the fields scene files write).
    std::vector<TerrainLayer> layers;
    std::vector<TerrainLayer> prototypes;
};

}  // namespace Engine
