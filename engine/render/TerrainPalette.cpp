/*
 * Blends sand, grass and rock into one ground colour from height and slope.
 */
#include "engine/render/TerrainPalette.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"

namespace Engine {
TerrainPalette TerrainPalette::Plain(const Colour& colour) {
    TerrainPalette p;
    // With all three equal, At returns this colour at every height and slope.
    p.sand = p.grass = p.rock = colour;
    return p;
}

Colour TerrainPalette::At(float height, float slopeDegrees) const {
    // Adding 0.5 centres the blend on the threshold: at exactly sandHeight the ground is half
    // sand, half grass, and the change spans half a BeachBand either way.
    float toGrass = Mathf::SmoothStep(0, 1, (height - sandHeight) / BeachBand + 0.5f);
    // The larger weight wins, so either steepness or height alone is enough to bring out rock.
    float toRock = std::max(Mathf::SmoothStep(0, 1, (slopeDegrees - rockSlope) / SlopeBand + 0.5f),
                            Mathf::SmoothStep(0, 1, (height - rockHeight) / PeakBand + 0.5f));
    // Steep ground is rock even at the shore: cliffs do not turn to sand.
    Colour ground = Colour::Lerp(sand, grass, toGrass);
    return Colour::Lerp(ground, rock, toRock);
}

}  // namespace Engine

AERO_RECORD(Engine::TerrainPalette, "Engine.TerrainPalette") {
    using P = Engine::TerrainPalette;
    t.Field("sand", &P::sand);
    t.Field("grass", &P::grass);
    t.Field("rock", &P::rock);
    t.Field("sandHeight", &P::sandHeight);
    t.Field("rockHeight", &P::rockHeight);
    t.Field("rockSlope", &P::rockSlope);
}
