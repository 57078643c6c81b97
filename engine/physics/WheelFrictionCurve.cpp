/*
 * Maps slip to grip: a rise to the extremum, an eased fall to the asymptote, then a constant,
 * scaled by stiffness and the same for either sign of slip.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace Engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float value;
    if (extremumSlip > 0 && s < extremumSlip) {
        // Steep start with a flat top at the extremum.
        float u = s / extremumSlip;
        // Half the extremum slip gives 0.5 · 1.5 = 0.75 of the extremum value. TyreForce solves
        // this same parabola in closed form, so the two must change together.
        value = extremumValue * u * (2.0f - u);
    } else if (s < asymptoteSlip && asymptoteSlip > extremumSlip) {
        float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        float eased = u * u * (3.0f - 2.0f * u);
        value = extremumValue + (asymptoteValue - extremumValue) * eased;
    } else {
        value = s >= asymptoteSlip ? asymptoteValue : extremumValue;
    }
    return value * stiffness;
}

}  // namespace Engine
