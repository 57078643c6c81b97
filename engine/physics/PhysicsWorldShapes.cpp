// Bullet shapes of the colliders, their attachment to bodies, and the bodies' compounds, mass and inertia.
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace Engine {

namespace {

// Volume of the shape's bounding box, used as a mesh's weight when a body's mass is shared out. It
// overstates shapes that do not fill their box. The small floor keeps a flat mesh from weighing
// nothing, which would lead to a division by zero.
float ShapeVolume(const ColliderEntry& e) {
    btVector3 mn, mx;
    e.shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 d = mx - mn;
    return std::max(1e-9f, static_cast<float>(d.x() * d.y() * d.z()));
}

}  // namespace

// ---- shapes ----

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    // Rebuilds the shape from the component's current description and scale. The collider must be
    // detached first, since bodies and collision objects hold raw pointers to the old shape, which
    // is destroyed here.
    Collider* c = e.component;
    ColliderShape d = c->Shape();
    Vector3 s = c->AbsScale();
    e.desc = d;
    e.scale = s;
    e.mesh.reset();
    e.heightData.clear();
    e.shapeOffset = d.center;
    switch (d.kind) {
        case ColliderKind::Box: {
            Vector3 half = Vector3::Scale(d.size, s) * 0.5f;
            // A negative size would give negative half extents, so the sign is dropped.
            half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            // The margin is kept to at most half of the thinnest half extent: a box 0.04 thick has
            // a half extent of 0.02 and gets 0.01. A margin larger than the box would leave no
            // core inside it.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            e.shape = std::move(box);
            e.volume = std::max(1e-9f, 8 * half.x * half.y * half.z);
            break;
        }
        case ColliderKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale
            // (1,2,3) gives 1.5.
            float r = std::fabs(d.radius) * Mathf::Max(s.x, s.y, s.z);
            e.shape = std::make_unique<btSphereShape>(r);
            e.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case ColliderKind::Capsule:
        case ColliderKind::Controller: {
            int axis = d.kind == ColliderKind::Controller ? 1 : d.direction;
            // The radius follows the larger scale of the two axes across the capsule, while the
            // height follows the scale along it.
            float radial = axis == 0 ? Mathf::Max(s.y, s.z) : axis == 1 ? Mathf::Max(s.x, s.z) : Mathf::Max(s.x, s.y);
            float r = std::fabs(d.radius) * radial;
            // The described height includes both caps, but Bullet wants the straight part alone:
            // height 2 with radius 0.5 gives 1. If the height is below the diameter it is raised
            // to it, so height 1 with radius 0.75 gives a cylinder of 0, a plain ball.
            float total = Mathf::Max(std::fabs(d.height) * s[axis], 2 * r);
            float cylinder = total - 2 * r;
            if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            e.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case ColliderKind::Mesh: {
            // The signed scale is needed so that a mirrored object gets mirrored vertices; the
            // absolute scale used for the other kinds would lose that.
            Vector3 signedScale = c->transform()->lossyScale();
            // The vertices are scaled about the transform's origin, so the shape needs no offset
            // of its own.
            e.shapeOffset = Vector3::Zero();
            if (d.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which recalcLocalAabb then does once
                // for the whole hull instead of at each point.
                for (const Vector3& v : *d.vertices) hull->addPoint(ToBt(Vector3::Scale(v, signedScale)), false);
                hull->recalcLocalAabb();
                hull->setMargin(HullMargin);
                e.shape = std::move(hull);
            } else {
                e.mesh = std::make_unique<btTriangleMesh>();
                const auto& verts = *d.vertices;
                const auto& tris = *d.triangles;
                // The bound i + 2 drops an incomplete triangle at the end of the index list.
                for (size_t i = 0; i + 2 < tris.size(); i += 3)
                    e.mesh->addTriangle(ToBt(Vector3::Scale(verts[static_cast<size_t>(tris[i])], signedScale)),
                                        ToBt(Vector3::Scale(verts[static_cast<size_t>(tris[i + 1])], signedScale)),
                                        ToBt(Vector3::Scale(verts[static_cast<size_t>(tris[i + 2])], signedScale)));
                // The shape refers to the triangle mesh without copying it, so e.mesh has to live
                // as long as e.shape.
                e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
            }
            e.volume = ShapeVolume(e);
            break;
        }
        case ColliderKind::Terrain: {
            int n = d.resolution;
            // Heights are scaled into world units up front, so the field's local scaling leaves y
            // at 1.
            float heightScale = d.size.y * s.y;
            e.heightData.resize(d.heights->size());
            float lo = 0, hi = 0;
            for (size_t i = 0; i < d.heights->size(); ++i) {
                e.heightData[i] = (*d.heights)[i] * heightScale;
                // The first sample seeds the range. Starting from 0 would widen it for terrain
                // lying wholly above or below zero, and the centring below depends on the true
                // range: heights of 3 to 5 must give 3 and 5.
                lo = i == 0 ? e.heightData[i] : std::min(lo, e.heightData[i]);
                hi = i == 0 ? e.heightData[i] : std::max(hi, e.heightData[i]);
            }
            // The heightfield reads straight from heightData and keeps no copy, so that vector
            // must not be resized or freed while the shape is in use.
            auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, e.heightData.data(), lo, hi, 1, false);
            // A row of n samples has n - 1 gaps: a side of 100 with 101 samples gets a spacing of
            // 1.
            field->setLocalScaling(btVector3(d.size.x * s.x / static_cast<float>(n - 1), 1.0f,
                                             d.size.z * s.z / static_cast<float>(n - 1)));
            e.shape = std::move(field);
            // Bullet centres the grid on its bounds; the object sits at the grid's corner.
            float mid = s.y > 0 ? (lo + hi) * 0.5f / s.y : 0.0f;
            e.shapeOffset = {d.size.x * 0.5f, mid, d.size.z * 0.5f};
            e.volume = 1e-9f;
            break;
        }
        // Wheels have no collision shape and work by ray instead. They still count as built, so
        // code that uses e.shape must check it separately.
        case ColliderKind::Wheel: e.shape.reset(); break;
    }
    e.built = true;
}

void PhysicsWorld::Impl::ShapePose(const ColliderEntry& e, Vector3& position, Quaternion& rotation) const {
    // World pose of the collider's shape, before any body frame is applied. A controller ignores
    // the transform's rotation for its orientation, though the rotation still moves its centre.
    Transform* t = e.component->transform();
    if (e.kind == ColliderKind::Controller) {
        position = t->position() + t->rotation() * Vector3::Scale(e.desc.center, t->lossyScale());
        rotation = Quaternion::Identity();
        return;
    }
    position = t->TransformPoint(e.shapeOffset);
    rotation = t->rotation();
}

// ---- attachment ----

BodyEntry* PhysicsWorld::Impl::FindBody(const Collider* c) const {
    // Walks from the collider's own object up through its parents, and the first enabled and
    // registered Rigidbody wins. Disabled ones are passed over, so the collider can belong to a
    // body higher up. Null means no body.
    for (const GameObject* go = c->gameObject(); go != nullptr; go = go->ParentObject())
        for (Rigidbody* rb : go->GetComponents<Rigidbody>())
            if (rb->enabled()) {
                auto it = bodyOf.find(rb);
                if (it != bodyOf.end()) return it->second;
            }
    return nullptr;
}

const CharacterController* PhysicsWorld::Impl::FindController(const Collider* c) const {
    for (const GameObject* go = c->gameObject(); go != nullptr; go = go->ParentObject())
        for (CharacterController* cc : go->GetComponents<CharacterController>())
            if (cc->enabled() && colliderOf.count(cc)) return cc;
    return nullptr;
}

void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
    // Undoes what Attach did for the current role. e.body is left set, so a caller that moves the
    // collider to another body must change it after this call, not before.
    if (e.role == Role::Own && e.object) {
        world.removeCollisionObject(e.object.get());
        e.object.reset();
    } else if (e.role == Role::Child && e.body != nullptr) {
        // A no-op when the shape has not yet been added to the compound, which happens if the
        // collider is detached before the pending rebuild.
        if (e.shape) e.body->compound->removeChildShape(e.shape.get());
        if (e.body->direct) {
            // The body was colliding with this very shape: hand it the (now empty) compound until rebuilt.
            e.body->body->setCollisionShape(e.body->compound.get());
            e.body->direct = false;
        }
        std::erase(e.body->children, &e);
        // Removing a child reorders the compound, so the stored childIndex of its siblings may be
        // out of date until RebuildBody assigns them again.
        e.body->rebuild = true;
    } else if (e.role == Role::Wheel && e.body != nullptr) {
        std::erase(e.body->wheels, static_cast<WheelCollider*>(e.component));
    }
    e.role = Role::None;
    e.childIndex = -1;
}

void PhysicsWorld::Impl::Attach(ColliderEntry& e) {
    Collider* c = e.component;
    // Wheels and controllers are never triggers, whatever the component's flag says.
    e.trigger = c->isTrigger && e.kind != ColliderKind::Wheel && e.kind != ColliderKind::Controller;
    int layer = c->gameObject()->layer();
    if (e.kind == ColliderKind::Wheel) {
        if (e.body != nullptr) {
            e.role = Role::Wheel;
            // Keep the body's wheels in registration order.
            auto& list = e.body->wheels;
            // The list is rebuilt from the colliders instead of appended to, because a wheel
            // attached again later would otherwise move to the end.
            list.clear();
            for (auto& other : colliders)
                if ((other->role == Role::Wheel || other.get() == &e) && other->body == e.body)
                    list.push_back(static_cast<WheelCollider*>(other->component));
        }
        return;
    }
    // A concave mesh is refused on a dynamic body, where it keeps the role None and takes no part
    // in collisions. It is allowed on a kinematic body. The error is logged once per collider.
    bool concave = e.kind == ColliderKind::Mesh && !e.desc.convex;
    if (!e.trigger && e.kind != ColliderKind::Controller && e.body != nullptr) {
        if (concave && !e.body->component->isKinematic) {
            if (!e.warnedConcave)
                Log::Error(c->ToString() + ": a non-convex mesh cannot move with a dynamic body; the collider is ignored",
                           c);
            e.warnedConcave = true;
            return;
        }
        e.role = Role::Child;
        e.body->children.push_back(&e);
        // Joining is deferred: the shape enters the compound and affects mass and inertia when
        // RebuildBody runs. Until then childIndex stays -1.
        e.body->rebuild = true;
        return;
    }
    // An object of its own: static, trigger or controller.
    e.role = Role::Own;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    // Queries find their way back to the collider through this pointer, so the entry must not move
    // in memory while the object exists.
    e.object->setUserPointer(&e.tag);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // An object that follows a body or controller is kinematic because its pose changes; the rest
    // are static.
    bool movingObject = e.kind == ColliderKind::Controller || e.body != nullptr || e.controllerOwner != nullptr;
    flags |= movingObject ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    e.object->setActivationState(DISABLE_DEACTIVATION);
    e.tag.layer = layer;
    e.tag.trigger = e.trigger;
    e.tag.dynamic = false;
    e.tag.moving = movingObject;
    // The owner lets a query skip a whole group. A controller owns itself, a trigger on a body
    // belongs to the body's entry, and other colliders belong to the controller above them, or to
    // nobody if that is null.
    e.tag.owner = e.kind == ColliderKind::Controller
                      ? static_cast<const void*>(c)
                      : (e.body != nullptr ? static_cast<const void*>(e.body)
                                           : static_cast<const void*>(e.controllerOwner));
    Vector3 p;
    Quaternion q;
    ShapePose(e, p, q);
    e.object->setWorldTransform(Pose(p, q));
    // Group 1 with mask -1 lets all pairs through Bullet's own group filter, so layer rules have
    // to be applied elsewhere, as QueryFilter does for queries.
    world.addCollisionObject(e.object.get(), 1, -1);
}

// Pose of a shape in the axes of the body's transform. The world position already includes scale,
// so the result is in world units: a body at (0,5,0) without rotation and a shape at (2,5,0) give
// (2,0,0).
void PhysicsWorld::Impl::RelativePose(const ColliderEntry& e, const BodyEntry& b, Vector3& pos, Quaternion& rot) const {
    Vector3 p;
    Quaternion q;
    ShapePose(e, p, q);
    Transform* bt = b.component->transform();
    Quaternion inv = bt->rotation().Inverse();
    pos = inv * (p - bt->position());
    rot = (inv * q).Normalized();
}

// ---- bodies ----

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.component;
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    float mass = rb.mass;
    // An unusable mass is replaced by the last one applied and written back to the component, so
    // the rest of the rebuild and the user see the same value.
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Error("Rigidbody on '" + rb.GetName() + "': mass " + std::to_string(mass) + " is not usable; kept " +
                       std::to_string(b.appliedMass),
                   &rb);
        rb.mass = mass = b.appliedMass;
    }
    bool kinematic = rb.isKinematic;

    // Children in registration order, with their poses and shares of the mass by volume.
    std::vector<ColliderEntry*> kids;
    // Walking the full collider list gives the children registration order, whatever order they
    // were attached in, so child indices are repeatable.
    for (auto& e : colliders)
        if (e->role == Role::Child && e->body == &b) kids.push_back(e.get());
    b.children = kids;
    float totalVolume = 0;
    Vector3 centroid;
    for (ColliderEntry* e : kids) {
        RelativePose(*e, b, e->relPosition, e->relRotation);
        totalVolume += e->volume;
        // The centroid is weighted by volume: volumes of 1 at x = 0 and 3 at x = 4 give 12 / 4 =
        // 3.
        centroid += e->relPosition * e->volume;
    }
    if (totalVolume > 0) centroid /= totalVolume;
    Vector3 scale = rb.transform()->lossyScale();
    auto safeDiv = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
    // The centroid is in world units and the component's centre is in local ones, so the scale is
    // divided out; an axis of zero scale yields 0. A custom centre takes the opposite path below
    // and is multiplied by the scale.
    rb.autoCenterOfMass = {safeDiv(centroid.x, scale.x), safeDiv(centroid.y, scale.y), safeDiv(centroid.z, scale.z)};
    Vector3 com = rb.hasCustomCenterOfMass ? Vector3::Scale(rb.customCenterOfMass, scale) : centroid;

    // Inertia about the centre of mass in the transform's axes, then its principal frame.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (ColliderEntry* e : kids) {
        // Each child gets mass in proportion to its volume: with volumes 1 and 3, a mass of 8
        // splits into 2 and 6.
        float m = mass * (totalVolume > 0 ? e->volume / totalVolume : 0.0f);
        btVector3 local(0, 0, 0);
        e->shape->calculateLocalInertia(m, local);
        btMatrix3x3 r(ToBt(e->relRotation));
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        // Turns the child's inertia from its own axes into the body transform's axes, so that the
        // children's tensors can be added.
        btMatrix3x3 rotated = r * diag * r.transpose();
        btVector3 d = ToBt(e->relPosition - com);
        btScalar d2 = d.length2();
        // Parallel axis theorem: moving a mass away from the centre adds inertia about the axes
        // across the offset. For d of (2,0,0) this is 0 on x and 4 on y and z, times the child's
        // mass.
        btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                          -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) tensor[i][j] += rotated[i][j] + m * shift[i][j];
    }
    Vector3 principal;
    Quaternion principalRotation;
    if (kids.empty()) {
        // Without colliders the body gets the inertia of a solid cube with sides of 1, so it can
        // still turn.
        principal = Vector3::One() * (mass / 6.0f);
    } else {
        btMatrix3x3 axes;
        axes.setIdentity();
        // Bullet stores inertia as three numbers along principal axes. After this call the
        // tensor's diagonal holds them and axes holds the rotation to that frame.
        tensor.diagonalize(axes, 1e-7f, 32);
        principal = {tensor[0][0], tensor[1][1], tensor[2][2]};
        btQuaternion q;
        axes.getRotation(q);
        principalRotation = FromBt(q).Normalized();
        // Bullet reads a zero inertia as infinite, which would lock rotation about that axis, so a
        // small floor in proportion to the mass is applied.
        float floor = mass * 1e-6f;
        principal = {std::max(principal.x, floor), std::max(principal.y, floor), std::max(principal.z, floor)};
    }
    b.frameOffset = com;
    b.frameRotation = principalRotation;
    rb.inertiaDiagonal = principal;
    rb.inertiaRotation = principalRotation;

    // The Bullet body's origin is the centre of mass and its axes are the principal ones, so each
    // child is moved into that frame.
    Quaternion frameInv = principalRotation.Inverse();
    for (size_t i = 0; i < kids.size(); ++i) {
        ColliderEntry* e = kids[i];
        Vector3 p = frameInv * (e->relPosition - com);
        Quaternion q = frameInv * e->relRotation;
        compound.addChildShape(Pose(p, q), e->shape.get());
        // The compound was emptied above, so the position in kids equals the index in the compound
        // that ray queries look up.
        e->childIndex = static_cast<int>(i);
    }
    compound.recalculateLocalAabb();
    // A lone shape on the body frame collides as itself: compound pairs cost far more in the narrow phase.
    b.direct = kids.size() == 1 && kids[0]->kind != ColliderKind::Mesh &&
               compound.getChildTransform(0).getOrigin().length2() < 1e-12f &&
               compound.getChildTransform(0).getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-6f;

    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Bullet treats zero mass as immovable, which is what a kinematic body needs. The real mass is
    // still kept in appliedMass.
    if (kinematic) body.setMassProps(0, btVector3(0, 0, 0));
    else body.setMassProps(mass, ToBt(principal));
    body.setCollisionShape(b.direct ? kids[0]->shape.get() : static_cast<btCollisionShape*>(&compound));
    b.appliedMass = mass;
    b.appliedKinematic = kinematic;
    b.tag.layer = rb.gameObject()->layer();
    b.tag.dynamic = !kinematic;

    // BodyPose uses frameOffset and frameRotation, so it must come after both are set. The world
    // inertia tensor in turn depends on the new orientation and is updated last.
    btTransform pose = BodyPose(b);
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    if (!b.placed) {
        // The component's velocities seed the body the first time. Later rebuilds leave the
        // velocity alone, so changing a collider does not stop a moving body.
        body.setLinearVelocity(ToBt(rb.linearVelocity));
        body.setAngularVelocity(ToBt(rb.angularVelocityValue));
        world.addRigidBody(&body, 1, -1);
        // addRigidBody gives the body the world's gravity, so clearing it works only after the
        // body has been added.
        body.setGravity(btVector3(0, 0, 0));
        b.placed = true;
    } else {
        // The shape and its bounds may have changed, so a body already in the world needs its
        // broadphase entry renewed.
        world.refreshBroadphaseProxy(&body);
    }
    b.stamp = rb.transform()->ChangeStamp();
    b.rebuild = false;
}

btTransform PhysicsWorld::Impl::BodyPose(const BodyEntry& b) const {
    Transform* t = b.component->transform();
    // Goes from the transform to Bullet's centre of mass frame: with a transform at (3,0,0), no
    // rotation and an offset of (0,1,0), the body sits at (3,1,0).
    Quaternion rot = t->rotation();
    return Pose(t->position() + rot * b.frameOffset, rot * b.frameRotation);
}

btTransform PhysicsWorld::Impl::BodyPoseAt(const BodyEntry& b, const Vector3& position, const Quaternion& rotation) const {
    // Same mapping as BodyPose for a pose given by the caller, so a change to one has to be made
    // in the other.
    return Pose(position + rotation * b.frameOffset, rotation * b.frameRotation);
}

}  // namespace Engine
