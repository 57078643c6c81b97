/*
 * Registers the ground texture record's fields by name, so terrain layer lists can be stored with
 * them.
 */
#include "engine/render/TerrainLayer.h"

#include "engine/core/TypeRegistration.h"

AERO_RECORD(Engine::TerrainLayer, "Engine.TerrainLayer") {
    t.Field("diffuseTexture", &Engine::TerrainLayer::diffuseTexture);
    t.Field("normalMapTexture", &Engine::TerrainLayer::normalMapTexture);
    t.Field("tileSize", &Engine::TerrainLayer::tileSize);
}
