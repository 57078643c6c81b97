#pragma once
// A ribbon left behind a moving object: points older than `time` fade away.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Colour.h"
#include "engine/math/Vector3.h"

namespace Engine {

class RenderSystem;

class TrailRenderer : public Component {
public:
    ~TrailRenderer() override;
    bool IsBehaviour() const override { return false; }

    float time = 5;  // seconds a point lives
    float minVertexDistance = 0.1f;
    bool emitting = true;
    // Destroys the object once the trail is empty after it has had points (its object stood still for `time`).
    bool autodestruct = false;
    float startWidth = 1;
    float endWidth = 0;
    Colour startColour = Colour::White();
    Colour endColour = Colour::White().WithAlpha(0);

    int positionCount() const { return static_cast<int>(points.size()); }
    Vector3 GetPosition(int index) const { return points[static_cast<size_t>(index)].position; }
    // Seconds since the point was added.
    float PointAge(int index) const;
    // The next step starts the trail afresh where the object is.
    void Clear();

    void Step(double now);
    // Moves the points with their shifted world.
    void Shift(const Vector3& delta);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Point {
        Vector3 position;
        double born = 0;
    };
    RenderSystem* system = nullptr;
    std::vector<Point> points;
    double clock = 0;
    bool hadPoints = false;
    Vector3 lastAdded;
    bool hasLast = false;
};

}  // namespace Engine
