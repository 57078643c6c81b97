/*
 * Moves an upright capsule by code. Move first pushes it out of overlaps, then sweeps up, sideways
 * and down in that order, and only afterwards writes the transform, syncs the world and runs the
 * hit callbacks. Each leg goes through Sweep, which stops a skin width short of an obstacle and
 * has Note record the collider in the touched list. The grounded flag left by one move decides
 * whether the next one may step, so results depend on earlier moves.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
constexpr int MaxSlides = 4;
}

// The capsule axis is world up whatever the object's rotation, which only swings the centre offset
// around. The offset uses the signed scale, so mirroring moves it to the other side, while the
// size uses absolute scale and stays positive.
void CharacterController::WorldSegmentAt(const Vector3& position, Vector3& a, Vector3& b, float& worldRadius) const {
    Vector3 s = AbsScale();
    worldRadius = std::fabs(radius) * Mathf::Max(s.x, s.z);
    float worldHeight = Mathf::Max(std::fabs(height) * s.y, 2 * worldRadius);
    Vector3 c = position + transform()->rotation() * Vector3::Scale(center, transform()->lossyScale());
    CapsuleCollider::Segment(c, Vector3::Up(), worldHeight, worldRadius, a, b);
}

Bounds CharacterController::bounds() const {
    Vector3 a, b;
    float r;
    WorldSegmentAt(transform()->position(), a, b, r);
    Bounds box = Bounds::FromMinMax(Vector3::Min(a, b), Vector3::Max(a, b));
    box.Expand(2 * r);
    return box;
}

Vector3 CharacterController::ClosestPoint(const Vector3& position) const {
    Vector3 a, b;
    float r;
    WorldSegmentAt(transform()->position(), a, b, r);
    return CapsuleCollider::ClosestOnCapsule(a, b, r, position);
}

// The direction keeps its default of 1, the y axis, which fits the upright capsule.
ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Controller;
    s.center = center;
    s.radius = radius;
    s.height = height;
    return s;
}

std::string CharacterController::Problem() const {
    if (!std::isfinite(radius) || !std::isfinite(height) || !center.IsFinite()) return "its size is not a finite number";
    if (!(radius > 0)) return "its radius is zero";
    return {};
}

// Only the first contact with a collider in a move is kept; later legs that meet it again add
// nothing, which gives one callback per collider.
void CharacterController::Note(const RaycastHit& hit, const Vector3& direction, float length) {
    Collider* other = hit.collider.Get();
    if (other == nullptr) return;
    for (const ControllerHit& h : touched)
        if (h.touched.Get() == other) return;
    ControllerHit h;
    h.mover = this;
    h.touched = other;
    h.point = hit.point;
    h.normal = hit.normal;
    h.moveDirection = direction;
    h.moveLength = length;
    touched.push_back(h);
}

CharacterController::Pass CharacterController::Sweep(const Vector3& from, const Vector3& motion) {
    Pass pass;
    pass.position = from;
    float length = motion.Magnitude();
    // Too short to yield a reliable direction, so the pass reports no movement and no hit.
    if (length < 1e-6f) return pass;
    Vector3 dir = motion / length;
    // Cast a skin width further: anything within the skin counts as touched.
    RaycastHit hit;
    if (!World()->SweepController(*this, from, from + dir * (length + skinWidth), hit)) {
        pass.position = from + motion;
        return pass;
    }
    // Stops a skin width before the contact. With length 1 and skin 0.08, a hit at 0.5 travels
    // 0.42 and leaves 0.58; a hit at 0.05 clamps to 0 rather than moving backwards.
    float travel = Mathf::Clamp(hit.distance - skinWidth, 0.0f, length);
    pass.position = from + dir * travel;
    pass.hit = true;
    pass.normal = hit.normal;
    pass.remaining = length - travel;
    Note(hit, dir, length);
    return pass;
}

int CharacterController::Move(const Vector3& motion) {
    PhysicsWorld* w = World();
    if (w == nullptr || !isActiveAndEnabled() || !w->IsRegistered(this)) return CollisionNone;
    if (!motion.IsFinite()) {
        Log::Error("CharacterController on '" + GetName() + "': a non-finite move was rejected", this);
        return CollisionNone;
    }
    float dt = Time::deltaTime();
    Vector3 start = transform()->position();
    // A tiny move reports zero velocity but keeps the previous flags and grounded state, so a
    // resting controller does not lose its ground.
    if (motion.Magnitude() < minMoveDistance) {
        velocityValue = Vector3::Zero();
        return flags;
    }
    touched.clear();
    flags = CollisionNone;
    const Vector3 up = Vector3::Up();
    // Cosine of the limit, compared with the up component of a unit normal: 45 degrees gives about
    // 0.707, and a larger component means a gentler, walkable surface.
    const float walkable = std::cos(slopeLimit * Mathf::Deg2Rad);

    Vector3 pos = start;
    // One push can lead into another collider, so this repeats until the push is negligible or the
    // rounds run out. The start was taken earlier, so these pushes count in the velocity.
    for (int i = 0; i < MaxSlides; ++i) {
        Vector3 push = w->ControllerPenetration(*this, pos);
        if (push.SqrMagnitude() < 1e-10f) break;
        pos += push;
    }

    float vertical = Vector3::Dot(motion, up);
    Vector3 side = motion - up * vertical;
    // Uses the grounded state of the previous move: an airborne controller, or one without
    // sideways motion, gets no step allowance.
    bool stepping = grounded && side.SqrMagnitude() > 1e-10f && stepOffset > 0;
    float lift = stepping ? stepOffset : 0.0f;

    // Up: rising motion plus the step allowance.
    float rise = Mathf::Max(0.0f, vertical) + lift;
    float lifted = 0;
    if (rise > 0) {
        Pass p = Sweep(pos, up * rise);
        lifted = Vector3::Dot(p.position - pos, up);
        pos = p.position;
        if (p.hit) flags |= CollisionAbove;
    }

    // Sides: slide along walls; surfaces steeper than the slope limit act as vertical walls.
    Vector3 remaining = side;
    for (int i = 0; i < MaxSlides && remaining.SqrMagnitude() > 1e-10f; ++i) {
        Vector3 dir = remaining.Normalized();
        Pass p = Sweep(pos, remaining);
        pos = p.position;
        if (!p.hit) break;
        Vector3 n = p.normal;
        if (Vector3::Dot(n, up) > walkable) flags |= CollisionBelow;
        else if (Vector3::Dot(n, up) < -walkable) flags |= CollisionAbove;
        else flags |= CollisionSides;
        // Dropping the up part of a steep normal turns the slope into a vertical wall, so walking
        // into it cannot climb it.
        if (Vector3::Dot(n, up) <= walkable) {
            n = n - up * Vector3::Dot(n, up);
            n.Normalize();
        }
        Vector3 left = dir * p.remaining;
        // Removes the part that runs into the surface. A leftover of (0.6, 0, 0.8) against normal
        // (-1, 0, 0) becomes (0, 0, 0.8).
        remaining = left - n * Vector3::Dot(left, n);
        // Keeps this leg level, so a walkable slope adds no height here.
        remaining = remaining - up * Vector3::Dot(remaining, up);
    }

    // Down: falling motion plus what the step lifted.
    float fall = Mathf::Max(0.0f, -vertical) + lifted;
    if (fall > 0) {
        Vector3 down = -up * fall;
        for (int i = 0; i < 2 && down.SqrMagnitude() > 1e-10f; ++i) {
            Pass p = Sweep(pos, down);
            pos = p.position;
            if (!p.hit) break;
            // Any upward-facing contact counts as below, even one too steep to stand on.
            if (Vector3::Dot(p.normal, up) > 0) flags |= CollisionBelow;
            if (Vector3::Dot(p.normal, up) > walkable) break;
            // Too steep to stand on: slide down along it.
            Vector3 left = down.Normalized() * p.remaining;
            down = left - p.normal * Vector3::Dot(left, p.normal);
        }
    }

    transform()->SetPosition(pos);
    // The transform must be written first, and both steps precede the callbacks, which therefore
    // see the finished move.
    w->SyncController(*this);
    // A frame time of zero gives zero velocity instead of a division by zero.
    velocityValue = dt > 0 ? (pos - start) / dt : Vector3::Zero();
    grounded = (flags & CollisionBelow) != 0;

    std::vector<ControllerHit> hits;
    // Iterating a local list lets a callback call Move again, which clears and refills the member.
    hits.swap(touched);
    GameObject* go = gameObject();
    Runtime* rt = Runtime::Current();
    for (const ControllerHit& h : hits) {
        // A callback may destroy this component or its object; the remaining hits are then
        // dropped.
        if (!IsAlive() || go == nullptr || !go->IsAlive()) break;
        // Holding references in a copy lets callbacks add or remove components during the loop;
        // those that no longer resolve are skipped.
        std::vector<Ref<Component>> comps;
        for (auto& c : go->AllComponents()) comps.emplace_back(c.get());
        for (auto& ref : comps)
            if (Component* c = ref.Get()) {
                if (rt != nullptr) rt->Guard(c, "OnControllerColliderHit", [&] { c->OnControllerColliderHit(h); });
                else c->OnControllerColliderHit(h);
            }
    }
    return flags;
}

}  // namespace Engine

AERO_TYPE(Engine::CharacterController, "Engine.CharacterController", Engine::Collider) {
    using C = Engine::CharacterController;
    t.Field("center", &C::center);
    t.Field("radius", &C::radius);
    t.Field("height", &C::height);
    t.Field("slopeLimit", &C::slopeLimit);
    t.Field("stepOffset", &C::stepOffset);
    t.Field("skinWidth", &C::skinWidth);
    t.Field("minMoveDistance", &C::minMoveDistance);
}
