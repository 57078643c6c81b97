/*
 * Fits one terrain tile's drawing cost to the graphics tier. Start finds the terrain, subscribes
 * to tier changes and applies the current tier once, then strips the normal maps and links the
 * neighbours. Later tier changes run SetTerrainQuality alone, and OnDestroy ends the subscription.
 */
#include "game/foundation/TerrainQualitySetter.h"

#include <vector>

#include "engine/core/TypeRegistration.h"
#include "engine/render/Terrain.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"

namespace Foundation {
namespace {

// Works on its own copy of the list; the terrain changes when the result is handed back to a
// setter.
std::vector<Engine::TerrainLayer> WithoutNormalMaps(std::vector<Engine::TerrainLayer> layers) {
    for (Engine::TerrainLayer& layer : layers) layer.normalMapTexture.clear();
    return layers;
}

bool VeryLow() {
    // Without the globals object the device counts as not very weak.
    auto* globals = GlobalVariables::FindInstance();
    return globals != nullptr && globals->veryLow;
}

}  // namespace

void TerrainQualitySetter::Start() {
    t = GetComponent<Engine::Terrain>();
    if (auto* graphics = GraphicsManager::Instance()) {
        graphics->OnGraphicTierChanged.Subscribe(this, &TerrainQualitySetter::SetTerrainQuality);
        // Remembered so that OnDestroy unsubscribes just when Start really subscribed.
        subscribed = true;
    }
    // Applied now as well, so the tile need not wait for the first tier change.
    SetTerrainQuality();
    Engine::Terrain* terrain = t.Get();
    if (terrain == nullptr) return;
    terrain->SetTerrainLayers(WithoutNormalMaps(terrain->terrainLayers()));
    terrain->SetNeighbors(leftNeighbor.Get(), topNeighbor.Get(), rightNeighbor.Get(), bottomNeighbor.Get());
}

void TerrainQualitySetter::OnDestroy() {
    if (!subscribed) return;
    if (auto* graphics = GraphicsManager::FindInstance())
        graphics->OnGraphicTierChanged.Unsubscribe(this, &TerrainQualitySetter::SetTerrainQuality);
}

void TerrainQualitySetter::SetTerrainQuality() {
    Engine::Terrain* terrain = t.Get();
    if (terrain == nullptr) return;
    const bool veryLow = VeryLow();
    // Switched off here and not switched on again by a later tier change.
    if (veryLow) terrain->drawInstanced = false;
    auto* graphics = GraphicsManager::Instance();
    // A missing manager counts as tier 0, which falls to the default case and leaves the terrain's
    // own values.
    switch (graphics != nullptr ? graphics->graphicsTier() : 0) {
        case 3:
            terrain->heightmapPixelError = 1;
            terrain->basemapDistance = 1024;
            break;
        case 2:
            // A larger pixel error means a coarser mesh: on tier 2 a very weak device gets 5,
            // others 1.
            terrain->heightmapPixelError = veryLow ? 5 : 1;
            terrain->basemapDistance = 750;
            break;
        case 1:
            terrain->heightmapPixelError = veryLow ? 20 : 1;
            terrain->basemapDistance = 500;
            break;
        default: break;
    }
}

void TerrainQualitySetter::RemoveNormalMaps() {
    if (Engine::Terrain* terrain = t.Get()) terrain->SetSplatPrototypes(WithoutNormalMaps(terrain->splatPrototypes()));
}

}  // namespace Foundation

AERO_TYPE(Foundation::TerrainQualitySetter, "Foundation.TerrainQualitySetter", Engine::Component) {
    t.Field("leftNeighbor", &Foundation::TerrainQualitySetter::leftNeighbor);
    t.Field("topNeighbor", &Foundation::TerrainQualitySetter::topNeighbor);
    t.Field("rightNeighbor", &Foundation::TerrainQualitySetter::rightNeighbor);
    t.Field("bottomNeighbor", &Foundation::TerrainQualitySetter::bottomNeighbor);
    t.Operation("SetTerrainQuality", &Foundation::TerrainQualitySetter::SetTerrainQuality);
    t.Operation("RemoveNormalMaps", &Foundation::TerrainQualitySetter::RemoveNormalMaps);
}
