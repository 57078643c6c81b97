#pragma once
// Centripetal Catmull-Rom spline through control points, sampled by arc-length fraction.

#include <utility>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class Path {
public:
    std::vector<Vector3> points;
    bool closed = false;

    Path() = default;
    explicit Path(std::vector<Vector3> pts, bool isClosed = false) : points(std::move(pts)), closed(isClosed) {}

    // Arc length of the whole curve (including the closing segment when closed).
    float Length() const;
    // Fraction of the arc length: clamped to [0, 1] when open, wrapped when closed.
    Vector3 PositionAt(float fraction) const;
    // Unit direction of travel at the fraction; zero with fewer than two distinct points.
    Vector3 TangentAt(float fraction) const;

private:
    // Arc-length table, rebuilt lazily whenever the points or the closed flag differ from the cached ones.
    struct Cache {
        std::vector<Vector3> points;
        bool closed = false;
        bool valid = false;
        std::vector<float> cumulative;  // arc length at each sample, samplesPerSegment per segment
        float length = 0;
    };
    mutable Cache cache_;

    void EnsureTable() const;
    int SegmentCount() const;
    Vector3 ControlPoint(int i) const;
    Vector3 Evaluate(float u) const;
    Vector3 Derivative(float u) const;
    // Spline parameter u in [0, segments] for a fraction of the length.
    float ParameterAt(float fraction) const;
};

}  // namespace Engine
