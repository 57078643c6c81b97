// Rays, sweeps, overlaps and closest points over the colliders.
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"

namespace Engine {

// ---- queries ----

bool PhysicsWorld::Impl::HitsTriggers(QueryTriggerInteraction q) const {
    // UseGlobal defers to the world's queriesHitTriggers setting, and Collide overrides it. Other
    // values leave triggers out of the query.
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers);
}

// First stage of filtering, decided per Bullet object from its tag alone. A body with several
// colliders passes or fails here as a unit, and Collider() then judges the individual colliders.
bool PhysicsWorld::Impl::QueryFilter::Object(const btCollisionObject* o) const {
    const ObjectTag* tag = TagOf(o);
    if (tag == nullptr) return false;
    if (tag->trigger && !triggers) return false;
    // A body's triggers are separate Bullet objects whose tag names the body as owner, so both
    // fields are compared. Testing tag->body alone would let a query hit the skipped body's own
    // triggers.
    if (skipBody != nullptr && (tag->body == skipBody || tag->owner == skipBody)) return false;
    if (skipOwner != nullptr && tag->owner == skipOwner) return false;
    return true;
}

bool PhysicsWorld::Impl::QueryFilter::Collider(const ColliderEntry* e) const {
    // Callers may pass a null entry when a hit could not be resolved to a collider, and it counts
    // as filtered out.
    if (e == nullptr || !e->component->IsAlive()) return false;
    int layer = e->component->gameObject()->layer();
    // A matrixLayer of zero or more replaces the layer mask: the project's collision matrix then
    // decides between that layer and the collider's layer. With a negative value the mask is used.
    if (matrixLayer >= 0) {
        if (waterAlways && e->component->gameObject()->tag() == "Water") return true;
        return impl->runtime.project().LayersCollide(matrixLayer, layer);
    }
    return Accepts(mask, layer);
}

// Casts a ray against one shape and writes t, normal and triangle on a hit. The closed-form cases
// take dir as unit length, so that t is a distance in world units. On false, t and normal must not
// be read.
bool PhysicsWorld::Impl::RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& origin,
                                  const btVector3& dir, float length, btCollisionObject* object, float& t,
                                  btVector3& normal, int& triangle) {
    triangle = -1;
    // The pose holds rotation and translation without scale, so distances measured in the shape's
    // local frame equal world distances and t needs no conversion back.
    btTransform inv = pose.inverse();
    btVector3 o = inv * origin;
    btVector3 d = inv.getBasis() * dir;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // Slab test: the ray is inside the box while it is between the planes of all three
            // axes. With half extents of 1, origin (-3,0,0) and direction (1,0,0), x gives the
            // span 2 to 4, y and z are parallel and in range, so t is 2 and the normal is
            // (-1,0,0).
            float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this pair of planes never crosses them, so it either misses
                // outright or the axis places no limit on the span. This also avoids dividing by
                // zero.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // A negative tmin means the ray starts inside the box or already past it, and neither
            // counts as a hit. An axis still at -1 means no plane was crossed at all.
            if (axis < 0 || tmin < 0 || tmin > length) return false;
            btVector3 n(0, 0, 0);
            // The entry face looks against the ray, so its normal has the opposite sign to the
            // direction on that axis.
            n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
            t = tmin;
            normal = pose.getBasis() * n;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            // Quadratic for a unit direction, with the factor of 2 cancelled out. For origin
            // (0,0,-5), direction (0,0,1) and r of 1, b is -5, c is 24 and disc is 1, so the near
            // root is 5 - 1 = 4.
            float b = o.dot(d);
            float c = o.length2() - r * r;
            float disc = b * b - c;
            if (disc < 0) return false;
            float hit = -b - std::sqrt(disc);
            // The near root is negative when the origin is inside the sphere or beyond it, so a
            // ray starting inside reports no hit.
            if (hit < 0 || hit > length) return false;
            t = hit;
            normal = pose.getBasis() * ((o + d * hit) / r);
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            int up = cap->getUpAxis();
            float r = cap->getRadius(), half = cap->getHalfHeight();
            float best = BT_LARGE_FLOAT;
            btVector3 bestNormal(0, 0, 0);
            // The side: a cylinder along the up axis.
            int a1 = (up + 1) % 3, a2 = (up + 2) % 3;
            // Dropping the up axis turns the side into a circle in the plane of the other two. The
            // direction is no longer unit length there, so qa stays in the formula. A ray along
            // the up axis has qa near zero and can enter through the caps alone.
            float qa = d[a1] * d[a1] + d[a2] * d[a2];
            if (qa > 1e-12f) {
                float qb = o[a1] * d[a1] + o[a2] * d[a2];
                float qc = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
                float disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    float hit = (-qb - std::sqrt(disc)) / qa;
                    float along = o[up] + d[up] * hit;
                    // The quadratic describes an endless cylinder, so a hit beyond either end of
                    // the straight part is dropped and left to the cap spheres.
                    if (hit >= 0 && along >= -half && along <= half) {
                        best = hit;
                        btVector3 p = o + d * hit;
                        p[up] = 0;
                        bestNormal = p / r;
                    }
                }
            }
            // Each cap is a full sphere at the end of the straight part. For r of 0.5, half of 1
            // and a ray down the axis from height 5, the upper sphere gives oc of 4, disc of 0.25
            // and hit of 3.5, landing at height 1.5.
            for (float end : {-half, half}) {
                btVector3 c(0, 0, 0);
                c[up] = end;
                btVector3 oc = o - c;
                float b = oc.dot(d), cc = oc.length2() - r * r, disc = b * b - cc;
                if (disc < 0) continue;
                float hit = -b - std::sqrt(disc);
                if (hit >= 0 && hit < best) {
                    btVector3 p = o + d * hit;
                    // Just the outer half of each sphere belongs to the surface. The inner half
                    // lies within the cylinder, and accepting it would give hits inside the
                    // capsule.
                    if ((end > 0 && p[up] >= half) || (end < 0 && p[up] <= -half)) {
                        best = hit;
                        bestNormal = (p - c) / r;
                    }
                }
            }
            // If no part was hit, best is still BT_LARGE_FLOAT, so this one test rejects both a
            // miss and a hit past the end. It relies on length being below that constant.
            if (best > length) return false;
            t = best;
            normal = pose.getBasis() * bestNormal;
            return true;
        }
        // Shapes without a closed form here, such as hulls, triangle meshes and heightfields, go
        // through Bullet's single-object ray test.
        default: {
            struct Closest : btCollisionWorld::RayResultCallback {
                btVector3 normal{0, 0, 0};
                int triangle = -1;
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                    // Bullet may report several triangles in no useful order. Returning the
                    // closest fraction so far keeps the search clipped to nearer hits.
                    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
                    m_closestHitFraction = r.m_hitFraction;
                    m_collisionObject = r.m_collisionObject;
                    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                    // Bullet supplies shape info for hits on parts of a shape, such as triangles.
                    // Without it the index stays -1.
                    triangle = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
                    return m_closestHitFraction;
                }
            } closest;
            btTransform from(btQuaternion::getIdentity(), origin), to(btQuaternion::getIdentity(), origin + dir * length);
            btCollisionWorld::rayTestSingle(from, to, object, shape, pose, closest);
            if (!closest.hasHit()) return false;
            // Bullet reports the hit as a fraction of the segment: 0.25 on a segment of length 8
            // is a distance of 2.
            t = closest.m_closestHitFraction * length;
            normal = closest.normal;
            triangle = closest.triangle;
            return true;
        }
    }
}

bool PhysicsWorld::Impl::Candidates::process(const btBroadphaseProxy* proxy) {
    // The broadphase reports objects whose bounding boxes meet the ray. They are just gathered
    // here, and Ray() does the filtering and exact tests after the traversal.
    objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
}

// Shared core of the ray queries. The return value says whether the ray was usable, not whether it
// hit, so callers must also look at q.found or q.hits.
bool PhysicsWorld::Impl::Ray(RayQuery& q, const Vector3& origin, const Vector3& direction, float maxDistance) {
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) {
        Log::Error("Physics query: a non-finite ray was rejected");
        return false;
    }
    Vector3 dir = direction.Normalized();
    // The negated comparison rejects zero and negative distances. A direction too short to
    // normalize to anything but zero is refused as well.
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    // An infinite maxDistance passes the checks above and is cut to a finite length here.
    // Otherwise the end point and the hit fractions would not be finite.
    float length = std::min(maxDistance, MaxQueryDistance);
    btVector3 from = ToBt(origin), bdir = ToBt(dir), to = ToBt(origin + dir * length);
    Candidates candidates;
    for (int i = 0; i < 3; ++i) {
        // Bullet's broadphase ray test reads these fields from the callback, so they must be
        // filled before rayTest. A zero component gets a huge inverse instead of a division by
        // zero, and m_signs picks which box corner is tested first on each axis.
        candidates.m_rayDirectionInverse[i] = bdir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / bdir[i];
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
    }
    candidates.m_lambda_max = length;
    broadphase.rayTest(from, to, candidates);

    auto consider = [&](ColliderEntry* e, const btCollisionShape* shape, const btTransform& pose,
                        btCollisionObject* object) {
        if (!q.filter.Collider(e)) return;
        if (q.skipContaining && e->component->ContainsPoint(origin)) return;
        float t;
        btVector3 n;
        int triangle;
        // When the closest hit is wanted, each hit shortens the ray for later shapes: after one at
        // distance 3, a shape entered at 5 is rejected inside RayShape. Collecting all hits keeps
        // the full length.
        float limit = q.all || !q.found ? length : q.best.distance;
        if (!RayShape(shape, pose, from, bdir, limit, object, t, n, triangle)) return;
        RaycastHit hit;
        hit.point = origin + dir * t;
        hit.normal = FromBt(n.length2() > 0 ? n.normalized() : n);
        hit.distance = t;
        hit.collider = e->component;
        if (e->kind == ColliderKind::Mesh) hit.triangleIndex = triangle;
        if (q.all) {
            // A collider appears once in the results, with its nearest hit, even if it is tested
            // more than once.
            for (RaycastHit& h : q.hits)
                if (h.collider == hit.collider) {
                    if (hit.distance < h.distance) h = hit;
                    return;
                }
            q.hits.push_back(hit);
            return;
        }
        // The strict comparison keeps the first collider found when two are hit at the same
        // distance.
        if (!q.found || t < q.best.distance) {
            q.best = hit;
            q.found = true;
        }
    };
    for (btCollisionObject* object : candidates.objects) {
        if (!q.filter.Object(object)) continue;
        const ObjectTag* tag = TagOf(object);
        // There are three layouts: an object of its own for one collider, a body that uses its
        // sole child's shape directly, and a body with a compound. In the last, children are
        // tested one by one so that each hit names its own collider and is filtered by it.
        if (tag->collider != nullptr) {
            consider(tag->collider, object->getCollisionShape(), object->getWorldTransform(), object);
        } else if (tag->body != nullptr && tag->body->direct) {
            consider(tag->body->children.front(), object->getCollisionShape(), object->getWorldTransform(), object);
        } else if (tag->body != nullptr) {
            const btTransform& bodyPose = object->getWorldTransform();
            btCompoundShape& compound = *tag->body->compound;
            for (ColliderEntry* child : tag->body->children)
                if (child->childIndex >= 0 && child->childIndex < compound.getNumChildShapes())
                    consider(child, compound.getChildShape(child->childIndex),
                             bodyPose * compound.getChildTransform(child->childIndex), object);
        }
    }
    return true;
}

bool PhysicsWorld::Impl::SweepQuery::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar PhysicsWorld::Impl::SweepQuery::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    // Bullet delivers the part index in the triangle field. Resolve uses it with the object's tag
    // to find the collider that was struck.
    int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = Resolve(TagOf(r.m_hitCollisionObject), part);
    // Returning the current closest fraction leaves the sweep's reach as it was, so a rejected
    // collider cannot hide one behind it.
    if (!filter.Collider(e)) return m_closestHitFraction;
    // Drops colliders the sphere already touches at its start. With a radius of 0.5, a collider
    // whose closest point is 0.3 from the origin is ignored, while one at exactly 0.5 is still
    // eligible.
    if (skipStartOverlap && Vector3::Distance(e->component->ClosestPoint(origin), origin) < radius)
        return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, m_hitPointLocal holds a world-space point for convex sweeps, so it needs
    // no transform.
    best.point = FromBt(r.m_hitPointLocal);
    best.normal = FromBt(n.length2() > 0 ? n.normalized() : n);
    best.distance = r.m_hitFraction * length;
    best.collider = e->component;
    found = true;
    return r.m_hitFraction;
}

bool PhysicsWorld::Impl::OverlapQuery::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar PhysicsWorld::Impl::OverlapQuery::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                                          int, int index0, const btCollisionObjectWrapper* w1, int,
                                                          int index1) {
    // Bullet may put the probe on either side of the pair. Both the collider lookup and the
    // direction of the push depend on which side it took.
    bool selfFirst = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
    ColliderEntry* e = Resolve(TagOf(other->getCollisionObject()), selfFirst ? index1 : index0);
    if (!filter.Collider(e)) return 0;
    float distance = cp.getDistance();
    // A positive distance is a gap: Bullet can report points that are near but not touching.
    if (distance > 0) return 0;
    // One pair can yield several contact points, so each collider is recorded once.
    if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
    if (wantPush && -distance > deepest) {
        // The normal points from body B toward body A.
        Vector3 n = FromBt(cp.m_normalWorldOnB);
        // The push moves the probe out of the other collider. At a distance of -0.2 with normal
        // (0,1,0), a probe on side A is pushed by (0,0.2,0), and on side B by (0,-0.2,0). The
        // deepest contact alone is kept, not a sum.
        push = (selfFirst ? n : -n) * -distance;
        deepest = -distance;
    }
    return 0;
}

// ---- PhysicsWorld ----

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    impl->SyncForQuery();
    Impl::RayQuery q;
    q.filter.impl = impl.get();
    q.filter.mask = layerMask;
    q.filter.triggers = impl->HitsTriggers(triggers);
    // Ray() returns true for a usable ray that hit nothing, so found has to be checked too. The
    // caller's hit is left untouched on failure.
    if (!impl->Ray(q, origin, direction, maxDistance) || !q.found) return false;
    if (hit != nullptr) *hit = q.best;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    impl->SyncForQuery();
    Impl::RayQuery q;
    q.filter.impl = impl.get();
    q.filter.mask = layerMask;
    q.filter.triggers = impl->HitsTriggers(triggers);
    q.all = true;
    if (!impl->Ray(q, origin, direction, maxDistance)) return {};
    // Hits arrive in broadphase order. The stable sort puts the nearest first and keeps that order
    // among equal distances.
    std::stable_sort(q.hits.begin(), q.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return q.hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    impl->SyncForQuery();
    if (!origin.IsFinite() || !direction.IsFinite() || !std::isfinite(radius) || std::isnan(maxDistance)) {
        Log::Error("Physics.SphereCast: non-finite input was rejected");
        return false;
    }
    Vector3 dir = direction.Normalized();
    // The radius and distance tests are written as negations, so zero and negative values fail
    // them.
    if (dir.SqrMagnitude() == 0 || !(radius > 0) || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, MaxQueryDistance);
    btSphereShape sphere(radius);
    Impl::SweepQuery q;
    q.filter.impl = impl.get();
    q.filter.mask = layerMask;
    q.filter.triggers = impl->HitsTriggers(triggers);
    // Origin, radius and length must be set before the sweep runs, because addSingleResult uses
    // them for the start overlap test and to turn fractions into distances.
    q.origin = origin;
    q.radius = radius;
    q.length = length;
    q.skipStartOverlap = true;
    btTransform from = Pose(origin, Quaternion::Identity());
    btTransform to = Pose(origin + dir * length, Quaternion::Identity());
    impl->world.convexSweepTest(&sphere, from, to, q);
    if (!q.found) return false;
    if (hit != nullptr) *hit = q.best;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    impl->SyncForQuery();
    if (!center.IsFinite() || !std::isfinite(radius) || !(radius > 0)) return {};
    btSphereShape sphere(radius);
    // The probe is a temporary object that is not added to the world. contactTest takes it
    // directly, and the sphere must outlive the call because the probe just points to it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, Quaternion::Identity()));
    Impl::OverlapQuery q;
    q.filter.impl = impl.get();
    q.filter.mask = layerMask;
    q.filter.triggers = impl->HitsTriggers(triggers);
    q.self = &probe;
    impl->world.contactTest(&probe, q);
    std::vector<Collider*> result;
    for (ColliderEntry* e : q.found) result.push_back(e->component);
    return result;
}

// Returns false when the collider is not registered, not built, has no shape or is not convex,
// leaving closest unchanged. Callers need another answer for those cases.
bool PhysicsWorld::ClosestPointOnConvex(const Collider* collider, const Vector3& point, Vector3& closest) {
    auto it = impl->colliderOf.find(collider);
    if (it == impl->colliderOf.end()) return false;
    ColliderEntry& e = *it->second;
    if (!e.built || !e.shape || !e.shape->isConvex()) return false;
    btTransform pose;
    // A collider with its own Bullet object is measured where that object stands in the world. For
    // the others, such as children of a body, the pose is worked out from the transform.
    if (e.role == Role::Own && e.object) {
        pose = e.object->getWorldTransform();
    } else {
        Vector3 p;
        Quaternion q;
        impl->ShapePose(e, p, q);
        pose = Pose(p, q);
    }
    btGjkEpaSolver2::sResults results;
    btScalar distance =
        btGjkEpaSolver2::SignedDistance(ToBt(point), 0, static_cast<btConvexShape*>(e.shape.get()), pose, results);
    // The point is treated as a sphere of zero margin, so a distance of zero or less means it is
    // on or inside the shape, and the point is its own closest point.
    if (distance <= 0) {
        closest = point;
        return true;
    }
    // The first witness is the nearest point on the shape, in world space. The second belongs to
    // the query point.
    closest = FromBt(results.witnesses[0]);
    return true;
}

bool PhysicsWorld::CastWheelRay(const WheelCollider& wheel, const Vector3& origin, const Vector3& direction,
                                float length, RaycastHit& hit) {
    // Unlike the other casts, this one does not call SyncForQuery, so the ray sees the collision
    // world as it stands at the time of the call.
    auto it = impl->colliderOf.find(&wheel);
    Impl::RayQuery q;
    q.filter.impl = impl.get();
    q.filter.triggers = false;
    // The ray starts at the vehicle, so its own body is skipped, or it could hit the chassis. A
    // wheel that is not registered or has no body skips nothing.
    q.filter.skipBody = it != impl->colliderOf.end() ? it->second->body : nullptr;
    q.filter.matrixLayer = wheel.gameObject()->layer();
    q.filter.waterAlways = true;
    q.skipContaining = false;
    if (!impl->Ray(q, origin, direction, length) || !q.found) return false;
    hit = q.best;
    return true;
}

bool PhysicsWorld::SweepController(const CharacterController& controller, const Vector3& from, const Vector3& to,
                                   RaycastHit& hit) {
    impl->SyncForQuery();
    auto it = impl->colliderOf.find(&controller);
    if (it == impl->colliderOf.end() || !it->second->shape) return false;
    ColliderEntry& e = *it->second;
    // The sweep covers the straight line between two controller positions. Equal positions give
    // length 0 and return no hit, since there is no direction to sweep in.
    float length = Vector3::Distance(from, to);
    if (!(length > 0)) return false;
    Impl::SweepQuery q;
    q.filter.impl = impl.get();
    q.filter.triggers = false;
    q.filter.skipOwner = &controller;
    q.filter.matrixLayer = controller.gameObject()->layer();
    q.length = length;
    // from and to are transform positions, while the capsule sits at the controller's centre. A
    // centre of (0,1,0) at scale 2 without rotation shifts both ends by (0,2,0). ShapePose uses
    // the same formula, and the two must agree.
    Vector3 offset = controller.transform()->rotation() *
                     Vector3::Scale(controller.center, controller.transform()->lossyScale());
    // The controller's capsule stays upright whatever the transform's rotation, hence the identity
    // rotation at both ends.
    btTransform a = Pose(from + offset, Quaternion::Identity());
    btTransform b = Pose(to + offset, Quaternion::Identity());
    impl->world.convexSweepTest(static_cast<btConvexShape*>(e.shape.get()), a, b, q);
    if (!q.found) return false;
    hit = q.best;
    return true;
}

Vector3 PhysicsWorld::ControllerPenetration(const CharacterController& controller, const Vector3& position) {
    impl->SyncForQuery();
    auto it = impl->colliderOf.find(&controller);
    if (it == impl->colliderOf.end() || !it->second->shape) return {};
    ColliderEntry& e = *it->second;
    Vector3 offset = controller.transform()->rotation() *
                     Vector3::Scale(controller.center, controller.transform()->lossyScale());
    btCollisionObject probe;
    probe.setCollisionShape(e.shape.get());
    probe.setWorldTransform(Pose(position + offset, Quaternion::Identity()));
    Impl::OverlapQuery q;
    q.filter.impl = impl.get();
    q.filter.triggers = false;
    // Attach tags the controller's own object, and the separate objects of colliders under it that
    // have no body, with the controller as owner. Skipping that owner keeps the probe from being
    // pushed out of itself.
    q.filter.skipOwner = &controller;
    q.filter.matrixLayer = controller.gameObject()->layer();
    q.self = &probe;
    q.wantPush = true;
    impl->world.contactTest(&probe, q);
    // This resolves the single deepest contact, so a controller wedged between several colliders
    // may still overlap another after the move.
    return q.push;
}

}  // namespace Engine
