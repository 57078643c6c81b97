#pragma once
// Tyre grip by slip: rises to an extremum, falls to an asymptote, then stays there.
namespace Engine {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Grip factor (times load gives force) for a slip magnitude.
    float Evaluate(float slip) const;
};

}  // namespace Engine
