/*
 * Records where a moving object has been as timestamped points, oldest first. Enabling registers
 * the trail with the current render system, and each Step drops expired points from the front
 * before it adds a new one at the back. Disabling unregisters the trail but keeps its points and
 * its system pointer.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::TrailRenderer, "Engine.TrailRenderer", Engine::Component) {
    t.Field("time", &TrailRenderer::time);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("autodestruct", &TrailRenderer::autodestruct);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColour", &TrailRenderer::startColour);
    t.Field("endColour", &TrailRenderer::endColour);
}

TrailRenderer::~TrailRenderer() {
    if (system != nullptr) system->Remove(this);
}

float TrailRenderer::PointAge(int index) const {
    return static_cast<float>(clock - points[static_cast<size_t>(index)].born);
}

// The last added position moves too; otherwise the next step would take the shift for travel and
// add a false point.
void TrailRenderer::Shift(const Vector3& delta) {
    for (Point& p : points) p.position += delta;
    lastAdded += delta;
}

void TrailRenderer::Clear() {
    points.clear();
    hasLast = false;
}

void TrailRenderer::Step(double now) {
    clock = now;
    while (!points.empty() && now - points.front().born > time) points.erase(points.begin());
    if (emitting) {
        Vector3 here = transform()->position();
        // Measured from the last point added, even once it has expired: an object that stands still lets its
        // trail run out (and an auto-destructing one go) instead of restarting it.
        if (!hasLast || Vector3::Distance(lastAdded, here) >= minVertexDistance) {
            points.push_back({here, now});
            lastAdded = here;
            hasLast = true;
            hadPoints = true;
        }
    }
    // hadPoints keeps a trail that has not begun yet from destroying its object. Clearing it first
    // means one request for each trail that runs out.
    if (autodestruct && hadPoints && points.empty()) {
        hadPoints = false;
        if (system != nullptr) system->runtime().Destroy(gameObject());
    }
}

void TrailRenderer::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void TrailRenderer::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void TrailRenderer::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
