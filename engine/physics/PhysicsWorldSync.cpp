// Brings the Bullet world up to date with the scene before a step or a query.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace Engine {

// ---- sync ----

void PhysicsWorld::Impl::Refilter(btCollisionObject* o) {
    // Refreshing replaces the broadphase proxy and drops its cached pairs, so they are filtered
    // anew. An object without a handle is not in the broadphase and needs nothing.
    if (o != nullptr && o->getBroadphaseHandle() != nullptr) world.refreshBroadphaseProxy(o);
}

// Works in passes whose order matters: shapes are built, then attached to their owners, then
// bodies are updated. The attachment pass can set a body's rebuild flag, and the body pass acts on
// it in the same call.
void PhysicsWorld::Impl::Sync() {
    // New colliders: check and build; ones that cannot be built are removed with an error.
    std::vector<Collider*> broken;
    for (auto& e : colliders) {
        Collider* c = e->component;
        if (!c->IsAlive()) continue;
        bool rebuild = !e->built;
        if (e->built && e->kind != ColliderKind::Wheel) {
            ColliderShape d = c->Shape();
            // Scale changes touch the transform, so only a moved collider can have a new scale.
            bool moved = c->transform()->ChangeStamp() != e->stamp;
            if (d != e->desc || (moved && c->AbsScale() != e->scale)) rebuild = true;
        } else if (e->built && e->kind == ColliderKind::Wheel) {
            ColliderShape d = c->Shape();
            // A wheel is rebuilt for a new radius or height only; other differences in its shape
            // description leave it as built.
            if (d.radius != e->desc.radius || d.height != e->desc.height) rebuild = true;
        }
        if (!rebuild) continue;
        std::string problem = c->Problem();
        if (!problem.empty()) {
            // Collected and destroyed after the loop, because destroying a collider here could
            // change the list being walked.
            broken.push_back(c);
            continue;
        }
        // The old shape leaves the world before BuildShape runs, so no Bullet object is still
        // using it; attachPending makes the next pass attach the new one.
        if (e->built) {
            Detach(*e);
            e->attachPending = true;
        }
        BuildShape(*e);
        e->attachPending = true;
    }
    for (Collider* c : broken) {
        Log::Error(c->ToString() + " cannot be built: " + c->Problem() + "; the collider is removed", c);
        runtime.DestroyImmediate(c);
    }

    // Attachment, roles, layers and poses of the colliders.
    for (auto& ep : colliders) {
        ColliderEntry& e = *ep;
        Collider* c = e.component;
        if (!c->IsAlive() || !e.built) continue;
        uint64_t stamp = c->transform()->ChangeStamp();
        bool moved = stamp != e.stamp;
        // A collider on the body's own object moves along with it, so a new stamp alone cannot
        // change its pose relative to the body.
        bool sameObjectAsBody = e.body != nullptr && e.body->component->gameObject() == c->gameObject();
        bool trigger = c->isTrigger && e.kind != ColliderKind::Wheel && e.kind != ColliderKind::Controller;
        bool reattach = e.attachPending || trigger != e.trigger;
        // Owners are looked up again only when something may have changed them. A moved collider
        // on another object counts, since it may have been given a new parent.
        if (attachmentsDirty || reattach || (moved && !sameObjectAsBody)) {
            BodyEntry* body = e.kind == ColliderKind::Controller ? nullptr : FindBody(c);
            const CharacterController* controller = e.kind == ColliderKind::Controller ? nullptr : FindController(c);
            if (body != e.body || controller != e.controllerOwner) reattach = true;
            if (reattach) {
                // Detach gets the entry while it still names the old body and controller, so the
                // new owners are stored only afterwards.
                Detach(e);
                e.body = body;
                e.controllerOwner = controller;
                Attach(e);
                e.attachPending = false;
            }
        }
        // Concave meshes on a body come back when it turns kinematic.
        if (e.role == Role::None && e.body != nullptr && e.body->component->isKinematic && !e.attachPending) Attach(e);
        int layer = c->gameObject()->layer();
        if (e.role == Role::Own) {
            if (layer != e.tag.layer) {
                e.tag.layer = layer;
                Refilter(e.object.get());
            }
            if (moved || e.kind == ColliderKind::Controller) {
                Vector3 p;
                Quaternion q;
                ShapePose(e, p, q);
                e.object->setWorldTransform(Pose(p, q));
            }
        } else if (e.role == Role::Child && moved && !sameObjectAsBody && !e.body->rebuild) {
            Vector3 p;
            Quaternion q;
            RelativePose(e, *e.body, p, q);
            // The first limit is a squared distance, so it stands for 1e-6 units: a shift of 0.001
            // squares to 1e-6 and rebuilds the body, while rounding noise below the limit does
            // not.
            if (Vector3::SqrDistance(p, e.relPosition) > 1e-12f || Quaternion::Angle(q, e.relRotation) > 1e-4f)
                e.body->rebuild = true;
        }
        e.stamp = stamp;
    }
    attachmentsDirty = false;

    // Bodies: shape and mass changes, layers, and poses moved from outside.
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        Rigidbody& rb = *b.component;
        if (!rb.IsAlive()) continue;
        // mass and isKinematic are plain fields without setters, so a change is found by comparing
        // them with the values last applied.
        if (rb.isKinematic != b.appliedKinematic || rb.mass != b.appliedMass) b.rebuild = true;
        if (b.rebuild) {
            RebuildBody(b);
            continue;
        }
        int layer = rb.gameObject()->layer();
        if (layer != b.tag.layer) {
            b.tag.layer = layer;
            Refilter(b.body.get());
        }
        uint64_t stamp = rb.transform()->ChangeStamp();
        // Step stores the stamp after its own writes, so a difference here means that something
        // else moved the transform.
        if (stamp != b.stamp) {
            btTransform pose = BodyPose(b);
            if (rb.isKinematic) {
                // Only the world transform changes, so Bullet sees the gap to the old
                // interpolation transform as motion. The dynamic branch sets both, which makes the
                // move a jump without velocity.
                b.body->setWorldTransform(pose);
            } else {
                b.body->setCenterOfMassTransform(pose);
                b.body->setInterpolationWorldTransform(pose);
            }
            b.stamp = stamp;
        }
    }

    // Layers queued for refiltering are served once, for bodies and for colliders with their own
    // object, and then forgotten.
    if (!refilterLayers.empty()) {
        auto touches = [&](int layer) {
            return std::find(refilterLayers.begin(), refilterLayers.end(), layer) != refilterLayers.end();
        };
        for (auto& b : bodies)
            if (b->placed && touches(b->tag.layer)) Refilter(b->body.get());
        for (auto& e : colliders)
            if (e->role == Role::Own && touches(e->tag.layer)) Refilter(e->object.get());
        refilterLayers.clear();
    }
    registrationsChanged = false;
}

void PhysicsWorld::Impl::SyncForQuery() {
    int64_t frame = runtime.clock().frameCount();
    // One sync serves all queries of a frame until a step runs or registrations change. A
    // transform moved after that sync is not noticed by this test.
    if (!registrationsChanged && frame == syncedFrame && steps == syncedStep) return;
    Sync();
    // Sync writes poses but not bounds, and queries find their candidates through the broadphase
    // bounds.
    world.updateAabbs();
    syncedFrame = frame;
    syncedStep = steps;
}

// Carries a shift of whole hierarchies into physics. Sync reads the poses from the transforms, so
// the roots must already have moved by delta; only world-space points stored elsewhere, such as
// move targets and wheel ground hits, are shifted by hand.
void PhysicsWorld::OnRootsShifted(const std::vector<Transform*>& roots, const Vector3& delta) {
    auto shifted = [&](const Transform* t) { return std::find(roots.begin(), roots.end(), t->root()) != roots.end(); };
    std::vector<BodyEntry*> kinematic;
    for (auto& bp : impl->bodies) {
        Rigidbody& rb = *bp->component;
        if (!rb.IsAlive() || !shifted(rb.transform())) continue;
        if (rb.hasMovePosition) rb.movePositionTarget += delta;
        for (WheelCollider* wheel : bp->wheels)
            if (wheel->IsAlive() && wheel->grounded) wheel->groundHit.point += delta;
        if (rb.isKinematic) kinematic.push_back(bp.get());
    }
    impl->Sync();
    // A kinematic body's velocity comes from how far it moved since the last step: the shift is no motion.
    for (BodyEntry* b : kinematic)
        if (b->body) b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    impl->world.updateAabbs();
    // Marks the queries as up to date, so the next one this frame does not repeat the work.
    impl->syncedFrame = impl->runtime.clock().frameCount();
    impl->syncedStep = impl->steps;
}

// Brings one controller's object to its current pose without a full Sync, so queries later in the
// same frame meet it there. A controller that is not registered, or has no object of its own, is
// left alone.
void PhysicsWorld::SyncController(const CharacterController& controller) {
    auto it = impl->colliderOf.find(&controller);
    if (it == impl->colliderOf.end()) return;
    ColliderEntry& e = *it->second;
    if (e.role != Role::Own || !e.object) return;
    Vector3 p;
    Quaternion q;
    impl->ShapePose(e, p, q);
    e.object->setWorldTransform(Pose(p, q));
    impl->world.updateSingleAabb(e.object.get());
    e.stamp = controller.transform()->ChangeStamp();
}

}  // namespace Engine
