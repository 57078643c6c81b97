/*
 * Forwards static physics calls to the PhysicsWorld of whichever runtime is current. The world is
 * looked up again on each call, so no pointer here can outlive a change of runtime. With no
 * current runtime, queries find nothing, setters do nothing and the getters answer with defaults.
 * A registration made during static initialisation also hands SegmentQuery a ray test, so a
 * segment between two points can be checked through that core interface.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/core/SegmentQuery.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Engine {

namespace {
PhysicsWorld* World() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->System<PhysicsWorld>() : nullptr;
}

// Colliding particles and lens flares in render reach the physics world through this.
[[maybe_unused]] const bool segmentQueryRegistered = SegmentQuery::Register(
    [](const Vector3& from, const Vector3& to, int layerMask, const Transform* lookThrough, SegmentHit& hit) {
        // The ray functions get a unit direction and the segment's length as the limit, so a hit
        // beyond `to` is not reported. A zero-length segment has no direction and returns before
        // the division by length.
        Vector3 path = to - from;
        float length = path.Magnitude();
        if (length <= 0) return false;
        // Fills `hit` only when the collider reference still resolves, so a failed report leaves
        // the caller's value as it was.
        auto report = [&](const RaycastHit& found) {
            Collider* collider = found.collider.Get();
            if (collider == nullptr) return false;
            hit.object = collider->gameObject();
            hit.point = found.point;
            hit.normal = found.normal;
            return true;
        };
        if (lookThrough == nullptr) {
            RaycastHit found;
            return Physics::Raycast(from, path / length, found, length, layerMask, QueryTriggerInteraction::Ignore) &&
                   report(found);
        }
        // Hits come nearest first, so the first one outside the lookThrough hierarchy is the
        // answer. A single Raycast would not do: it could stop at a collider under lookThrough and
        // hide the one behind it.
        for (const RaycastHit& found :
             Physics::RaycastAll(from, path / length, length, layerMask, QueryTriggerInteraction::Ignore)) {
            Collider* collider = found.collider.Get();
            if (collider != nullptr && !collider->transform()->IsChildOf(lookThrough)) return report(found);
        }
        return false;
    });
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World();
    return w != nullptr && w->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World();
    return w != nullptr && w->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World();
    return w != nullptr ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World();
    return w != nullptr && w->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World();
    return w != nullptr ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = World();
    return w != nullptr && w->GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = World();
    // The same value PhysicsWorld::Impl starts with before it reads the project's gravity.
    return w != nullptr ? w->gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vector3& value) {
    if (PhysicsWorld* w = World()) w->SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = World();
    // True without a world, matching the default of PhysicsWorld::queriesHitTriggers.
    return w == nullptr || w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* w = World()) w->queriesHitTriggers = value;
}

}  // namespace Engine
