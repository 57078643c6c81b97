#pragma once
// Ground colours of a height field by height and slope: sand up to the beach line, grass on gentle
// ground, rock on steep slopes and high tops. Each change blends over a band, so it never shows as a line.
#include "engine/math/Colour.h"

namespace Engine {

class TerrainPalette {
public:
    // Widths of the bands over which one ground gives way to the next: metres of height, degrees of slope.
    static constexpr float BeachBand = 0.6f;
    static constexpr float PeakBand = 8;
    static constexpr float SlopeBand = 6;

    // One colour everywhere (all three alike).
    static TerrainPalette Plain(const Colour& colour);

    Colour sand{0.85f, 0.78f, 0.56f, 1};
    Colour grass{0.37f, 0.55f, 0.23f, 1};
    Colour rock{0.49f, 0.46f, 0.42f, 1};
    // Heights in the field's own metres (0 at its base).
    float sandHeight = 2;
    float rockHeight = 60;
    // Degrees from level at which grass gives way to rock.
    float rockSlope = 30;

    // The colour at a height and a slope in degrees.
    Colour At(float height, float slopeDegrees) const;
};

}  // namespace Engine
