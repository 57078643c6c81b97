/*
 * Picks how coarsely a terrain tile is drawn and asks its mesh filter for a mesh whose edges suit
 * the neighbouring tiles. The pixel error gives the step, and the neighbour links give the step
 * for each side.
 */
#include "engine/render/Terrain.h"

#include "engine/core/TypeRegistration.h"
#include "engine/render/MeshFilter.h"

namespace Engine {

// Links this tile only; the neighbours need their own call to point back.
void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
    leftNeighbor.Reset(left);
    topNeighbor.Reset(top);
    rightNeighbor.Reset(right);
    bottomNeighbor.Reset(bottom);
}

int Terrain::SampleStep() const {
    // Doubles while the error covers four pixels per step: the default 5 passes 4 but not 8,
    // giving 2. The step stops at 8 however large the error.
    int step = 1;
    while (step < 8 && heightmapPixelError >= static_cast<float>(step * 4)) step *= 2;
    return step;
}

Mesh* Terrain::DrawnMesh(MeshFilter& filter) const {
    auto stepOf = [](const Ref<Terrain>& side) {
        const Terrain* neighbour = side.Get();
        // A missing neighbour counts as step 1, the finest, so that side is never treated as
        // coarser.
        if (neighbour == nullptr) return 1;
        const MeshFilter* heights = neighbour->GetComponent<MeshFilter>();
        return heights != nullptr ? heights->TerrainStep(neighbour->SampleStep()) : 1;
    };
    return filter.TerrainMeshAtStep(SampleStep(), {stepOf(leftNeighbor), stepOf(topNeighbor), stepOf(rightNeighbor),
                                                   stepOf(bottomNeighbor)});
}

}  // namespace Engine

AERO_TYPE(Engine::Terrain, "Engine.Terrain", Engine::Component) {
    t.Field("heightmapPixelError", &Engine::Terrain::heightmapPixelError);
    t.Field("basemapDistance", &Engine::Terrain::basemapDistance);
    t.Field("drawInstanced", &Engine::Terrain::drawInstanced);
    t.Field("leftNeighbor", &Engine::Terrain::leftNeighbor);
    t.Field("topNeighbor", &Engine::Terrain::topNeighbor);
    t.Field("rightNeighbor", &Engine::Terrain::rightNeighbor);
    t.Field("bottomNeighbor", &Engine::Terrain::bottomNeighbor);
    // The registered name differs from the member's, so renaming the member must leave this string
    // alone.
    t.Field("terrainLayers", &Engine::Terrain::layers);
    t.Field("splatPrototypes", &Engine::Terrain::prototypes);
}
