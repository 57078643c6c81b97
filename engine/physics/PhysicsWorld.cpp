#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleSimulation.h"
#include "engine/physics/WheelCollider.h"

namespace Engine {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Contacts farther apart than this are kept by the narrow phase but do not count as touching.
constexpr float TouchDistance = 0.01f;
// Rays and sweeps with no limit still need an end point.
constexpr float MaxQueryDistance = 100000.0f;
constexpr float HullMargin = 0.01f;

struct BodyEntry;
struct ColliderEntry;

// What a Bullet object stands for (its user pointer) and what the pair filter needs to know about it.
struct ObjectTag {
    BodyEntry* body = nullptr;          // a body's compound
    ColliderEntry* collider = nullptr;  // a collider with an object of its own
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;       // a simulated body
    bool moving = false;        // a body, a controller, or something riding on one
    const void* owner = nullptr;  // the body or controller it belongs to: never paired with itself
};

enum class Role { None, Child, Own, Wheel };

struct ColliderEntry {
    Collider* component = nullptr;
    ColliderKind kind = ColliderKind::Box;
    uint32_t serial = 0;
    bool built = false;
    Role role = Role::None;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::vector<float> heightData;
    ColliderShape desc;
    Vector3 scale{1, 1, 1};
    Vector3 shapeOffset;  // local point of the object where the shape's origin sits
    float volume = 0;
    BodyEntry* body = nullptr;
    const CharacterController* controllerOwner = nullptr;
    int childIndex = -1;
    Vector3 relPosition;  // shape pose in the body's transform frame, metres
    Quaternion relRotation;
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    uint64_t stamp = 0;
    bool trigger = false;
    bool attachPending = true;
    bool warnedConcave = false;
    // Who listens on this side, looked up once per step: the collider's object, and its body's object.
    int64_t listenStep = -1;
    bool ownListens = false;
    bool bodyListens = false;
};

struct BodyEntry {
    Rigidbody* component = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<ColliderEntry*> children;
    std::vector<WheelCollider*> wheels;
    bool rebuild = true;
    float appliedMass = 1.0f;
    bool appliedKinematic = false;
    Vector3 frameOffset;  // body frame (centre of mass, principal axes) in the transform's frame
    Quaternion frameRotation;
    uint64_t stamp = 0;
    bool placed = false;
    bool direct = false;  // one child sitting on the body frame: its shape stands in for the compound
};

struct PairPoint {
    Vector3 point;
    Vector3 normal;  // toward the pair's first collider
    float separation = 0;
    float impulse = 0;
};

// One touching pair of colliders in a step; `a` has the lower serial.
struct PairRecord {
    uint64_t key = 0;
    bool trigger = false;
    Ref<Collider> a, b;
    uint32_t serialA = 0, serialB = 0;
    bool listened = false;  // someone on either side has a behaviour to tell
    std::vector<PairPoint> points;
};

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

const ObjectTag* TagOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// The collider a Bullet object and child index stand for.
ColliderEntry* Resolve(const ObjectTag* tag, int index) {
    if (tag == nullptr) return nullptr;
    if (tag->collider != nullptr) return tag->collider;
    if (tag->body == nullptr || tag->body->children.empty()) return nullptr;
    auto& kids = tag->body->children;
    if (index >= 0 && static_cast<size_t>(index) < kids.size()) return kids[static_cast<size_t>(index)];
    return kids.front();
}

const PhysicMaterial* MaterialAt(const btCollisionObjectWrapper* w, int index) {
    ColliderEntry* e = Resolve(TagOf(w->getCollisionObject()), index);
    return e != nullptr ? e->component->EffectiveMaterial() : nullptr;
}

// Combines the two surfaces' materials for each new contact point.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    static const PhysicMaterial defaults;
    const PhysicMaterial* m0 = MaterialAt(w0, index0);
    const PhysicMaterial* m1 = MaterialAt(w1, index1);
    if (m0 == nullptr) m0 = &defaults;
    if (m1 == nullptr) m1 = &defaults;
    cp.m_combinedFriction = std::max(0.0f, PhysicMaterial::Combine(m0->dynamicFriction, m0->frictionCombine,
                                                                    m1->dynamicFriction, m1->frictionCombine));
    cp.m_combinedRestitution =
        Mathf::Clamp01(PhysicMaterial::Combine(m0->bounciness, m0->bounceCombine, m1->bounciness, m1->bounceCombine));
    return true;
}

float ShapeVolume(const ColliderEntry& e) {
    btVector3 mn, mx;
    e.shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 d = mx - mn;
    return std::max(1e-9f, static_cast<float>(d.x() * d.y() * d.z()));
}

bool HasBehaviour(const GameObject* go) {
    if (go == nullptr || !go->IsAlive()) return false;
    for (auto& c : go->AllComponents())
        if (c->IsAlive() && c->IsBehaviour()) return true;
    return false;
}

std::vector<Ref<Component>> ComponentsOf(const GameObject* go) {
    std::vector<Ref<Component>> list;
    for (auto& c : go->AllComponents())
        if (c->IsAlive()) list.emplace_back(c.get());
    return list;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (a == nullptr || b == nullptr) return false;
            return impl->ShouldPair(*a, *b);
        }
    };

    Runtime& runtime;
    PhysicsWorld& owner;
    PairFilter filter;  // outlives the Bullet world that holds it
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Vector3 gravity{0, -9.81f, 0};
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyOf;
    std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
    std::unordered_map<uint32_t, ColliderEntry*> colliderBySerial;
    bool attachmentsDirty = true;
    std::vector<int> refilterLayers;
    uint32_t nextSerial = 1;
    int64_t steps = 0;
    int64_t syncedFrame = -1;
    int64_t syncedStep = -1;
    bool registrationsChanged = true;
    std::vector<PairRecord> previous, current;
    std::unordered_map<uint64_t, size_t> previousIndex, currentIndex;
    EventToken sceneLoadedToken = 0;

    Impl(Runtime& rt, PhysicsWorld& w) : runtime(rt), owner(w) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0));
        world.getSolverInfo().m_numIterations = 10;
        world.setForceUpdateAllAabbs(true);
        gContactAddedCallback = &CombineMaterials;
        gravity = rt.project().gravity;
    }

    ~Impl() { Clear(); }

    void Clear() {
        for (auto& e : colliders) {
            if (e->object) world.removeCollisionObject(e->object.get());
            e->component->world = nullptr;
        }
        for (auto& b : bodies) {
            if (b->body) world.removeRigidBody(b->body.get());
            b->component->world = nullptr;
        }
        colliders.clear();
        bodies.clear();
        colliderOf.clear();
        bodyOf.clear();
        colliderBySerial.clear();
        previous.clear();
        previousIndex.clear();
    }

    // ---- pair rules ----

    bool ShouldPair(const ObjectTag& a, const ObjectTag& b) const {
        if (a.owner != nullptr && a.owner == b.owner) return false;
        if (!runtime.project().LayersCollide(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return a.moving || b.moving;
        return a.dynamic || b.dynamic;
    }

    // ---- registration ----

    void AddBody(Rigidbody* rb) {
        if (bodyOf.count(rb)) return;
        auto entry = std::make_unique<BodyEntry>();
        BodyEntry* b = entry.get();
        b->component = rb;
        b->serial = nextSerial++;
        b->compound = std::make_unique<btCompoundShape>(true, 0);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1, 1, 1));
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setUserPointer(&b->tag);
        b->body->setActivationState(DISABLE_DEACTIVATION);
        b->body->setSleepingThresholds(0, 0);
        b->body->setDamping(0, 0);
        b->tag.body = b;
        b->tag.owner = b;
        b->tag.moving = true;
        rb->world = &owner;
        bodyOf[rb] = b;
        bodies.push_back(std::move(entry));
        attachmentsDirty = true;
        registrationsChanged = true;
    }

    void RemoveBody(Rigidbody* rb) {
        auto it = bodyOf.find(rb);
        if (it == bodyOf.end()) return;
        BodyEntry* b = it->second;
        for (auto& e : colliders)
            if (e->body == b) {
                if (e->role == Role::Child && e->shape) b->compound->removeChildShape(e->shape.get());
                e->body = nullptr;
                e->childIndex = -1;
                e->attachPending = true;
                if (e->role == Role::Child || e->role == Role::Wheel) e->role = Role::None;
                if (e->role == Role::Own && e->object) {
                    world.removeCollisionObject(e->object.get());
                    e->object.reset();
                    e->role = Role::None;
                }
            }
        if (b->placed) world.removeRigidBody(b->body.get());
        rb->world = nullptr;
        bodyOf.erase(it);
        std::erase_if(bodies, [&](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; });
        attachmentsDirty = true;
        registrationsChanged = true;
    }

    void AddCollider(Collider* c) {
        if (colliderOf.count(c)) return;
        auto entry = std::make_unique<ColliderEntry>();
        ColliderEntry* e = entry.get();
        e->component = c;
        e->kind = c->Shape().kind;
        e->serial = nextSerial++;
        e->tag.collider = e;
        c->world = &owner;
        colliderOf[c] = e;
        colliderBySerial[e->serial] = e;
        colliders.push_back(std::move(entry));
        registrationsChanged = true;
    }

    void RemoveCollider(Collider* c) {
        auto it = colliderOf.find(c);
        if (it == colliderOf.end()) return;
        ColliderEntry* e = it->second;
        Detach(*e);
        c->world = nullptr;
        colliderOf.erase(it);
        colliderBySerial.erase(e->serial);
        std::erase_if(colliders, [&](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
        registrationsChanged = true;
    }

    // ---- shapes ----

    void BuildShape(ColliderEntry& e) {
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
                half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                float smallest = std::min({half.x, half.y, half.z});
                box->setMargin(std::min(0.04f, smallest * 0.5f));
                e.shape = std::move(box);
                e.volume = std::max(1e-9f, 8 * half.x * half.y * half.z);
                break;
            }
            case ColliderKind::Sphere: {
                float r = std::fabs(d.radius) * Mathf::Max(s.x, s.y, s.z);
                e.shape = std::make_unique<btSphereShape>(r);
                e.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
                break;
            }
            case ColliderKind::Capsule:
            case ColliderKind::Controller: {
                int axis = d.kind == ColliderKind::Controller ? 1 : d.direction;
                float radial = axis == 0 ? Mathf::Max(s.y, s.z) : axis == 1 ? Mathf::Max(s.x, s.z) : Mathf::Max(s.x, s.y);
                float r = std::fabs(d.radius) * radial;
                float total = Mathf::Max(std::fabs(d.height) * s[axis], 2 * r);
                float cylinder = total - 2 * r;
                if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                else if (axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                else e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                e.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
                break;
            }
            case ColliderKind::Mesh: {
                Vector3 signedScale = c->transform()->lossyScale();
                e.shapeOffset = Vector3::Zero();
                if (d.convex) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const Vector3& v : *d.vertices) hull->addPoint(ToBt(Vector3::Scale(v, signedScale)), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(HullMargin);
                    e.shape = std::move(hull);
                } else {
                    e.mesh = std::make_unique<btTriangleMesh>();
                    const auto& verts = *d.vertices;
                    const auto& tris = *d.triangles;
                    for (size_t i = 0; i + 2 < tris.size(); i += 3)
                        e.mesh->addTriangle(ToBt(Vector3::Scale(verts[static_cast<size_t>(tris[i])], signedScale)),
                                            ToBt(Vector3::Scale(verts[static_cast<size_t>(tris[i + 1])], signedScale)),
                                            ToBt(Vector3::Scale(verts[static_cast<size_t>(tris[i + 2])], signedScale)));
                    e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
                }
                e.volume = ShapeVolume(e);
                break;
            }
            case ColliderKind::Terrain: {
                int n = d.resolution;
                float heightScale = d.size.y * s.y;
                e.heightData.resize(d.heights->size());
                float lo = 0, hi = 0;
                for (size_t i = 0; i < d.heights->size(); ++i) {
                    e.heightData[i] = (*d.heights)[i] * heightScale;
                    lo = i == 0 ? e.heightData[i] : std::min(lo, e.heightData[i]);
                    hi = i == 0 ? e.heightData[i] : std::max(hi, e.heightData[i]);
                }
                auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, e.heightData.data(), lo, hi, 1, false);
                field->setLocalScaling(btVector3(d.size.x * s.x / static_cast<float>(n - 1), 1.0f,
                                                 d.size.z * s.z / static_cast<float>(n - 1)));
                e.shape = std::move(field);
                // Bullet centres the grid on its bounds; the object sits at the grid's corner.
                float mid = s.y > 0 ? (lo + hi) * 0.5f / s.y : 0.0f;
                e.shapeOffset = {d.size.x * 0.5f, mid, d.size.z * 0.5f};
                e.volume = 1e-9f;
                break;
            }
            case ColliderKind::Wheel: e.shape.reset(); break;
        }
        e.built = true;
    }

    // World pose of a collider's shape.
    void ShapePose(const ColliderEntry& e, Vector3& position, Quaternion& rotation) const {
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

    BodyEntry* FindBody(const Collider* c) const {
        for (const GameObject* go = c->gameObject(); go != nullptr; go = go->ParentObject())
            for (Rigidbody* rb : go->GetComponents<Rigidbody>())
                if (rb->enabled()) {
                    auto it = bodyOf.find(rb);
                    if (it != bodyOf.end()) return it->second;
                }
        return nullptr;
    }

    const CharacterController* FindController(const Collider* c) const {
        for (const GameObject* go = c->gameObject(); go != nullptr; go = go->ParentObject())
            for (CharacterController* cc : go->GetComponents<CharacterController>())
                if (cc->enabled() && colliderOf.count(cc)) return cc;
        return nullptr;
    }

    void Detach(ColliderEntry& e) {
        if (e.role == Role::Own && e.object) {
            world.removeCollisionObject(e.object.get());
            e.object.reset();
        } else if (e.role == Role::Child && e.body != nullptr) {
            if (e.shape) e.body->compound->removeChildShape(e.shape.get());
            if (e.body->direct) {
                // The body was colliding with this very shape: hand it the (now empty) compound until rebuilt.
                e.body->body->setCollisionShape(e.body->compound.get());
                e.body->direct = false;
            }
            std::erase(e.body->children, &e);
            e.body->rebuild = true;
        } else if (e.role == Role::Wheel && e.body != nullptr) {
            std::erase(e.body->wheels, static_cast<WheelCollider*>(e.component));
        }
        e.role = Role::None;
        e.childIndex = -1;
    }

    void Attach(ColliderEntry& e) {
        Collider* c = e.component;
        e.trigger = c->isTrigger && e.kind != ColliderKind::Wheel && e.kind != ColliderKind::Controller;
        int layer = c->gameObject()->layer();
        if (e.kind == ColliderKind::Wheel) {
            if (e.body != nullptr) {
                e.role = Role::Wheel;
                // Keep the body's wheels in registration order.
                auto& list = e.body->wheels;
                list.clear();
                for (auto& other : colliders)
                    if ((other->role == Role::Wheel || other.get() == &e) && other->body == e.body)
                        list.push_back(static_cast<WheelCollider*>(other->component));
            }
            return;
        }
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
            e.body->rebuild = true;
            return;
        }
        // An object of its own: static, trigger or controller.
        e.role = Role::Own;
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape.get());
        e.object->setUserPointer(&e.tag);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        bool movingObject = e.kind == ColliderKind::Controller || e.body != nullptr || e.controllerOwner != nullptr;
        flags |= movingObject ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        e.object->setActivationState(DISABLE_DEACTIVATION);
        e.tag.layer = layer;
        e.tag.trigger = e.trigger;
        e.tag.dynamic = false;
        e.tag.moving = movingObject;
        e.tag.owner = e.kind == ColliderKind::Controller
                          ? static_cast<const void*>(c)
                          : (e.body != nullptr ? static_cast<const void*>(e.body)
                                               : static_cast<const void*>(e.controllerOwner));
        Vector3 p;
        Quaternion q;
        ShapePose(e, p, q);
        e.object->setWorldTransform(Pose(p, q));
        world.addCollisionObject(e.object.get(), 1, -1);
    }

    // Shape pose in the body's transform frame.
    void RelativePose(const ColliderEntry& e, const BodyEntry& b, Vector3& pos, Quaternion& rot) const {
        Vector3 p;
        Quaternion q;
        ShapePose(e, p, q);
        Transform* bt = b.component->transform();
        Quaternion inv = bt->rotation().Inverse();
        pos = inv * (p - bt->position());
        rot = (inv * q).Normalized();
    }

    // ---- bodies ----

    void RebuildBody(BodyEntry& b) {
        Rigidbody& rb = *b.component;
        btCompoundShape& compound = *b.compound;
        while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

        float mass = rb.mass;
        if (!std::isfinite(mass) || mass <= 0) {
            Log::Error("Rigidbody on '" + rb.GetName() + "': mass " + std::to_string(mass) + " is not usable; kept " +
                           std::to_string(b.appliedMass),
                       &rb);
            rb.mass = mass = b.appliedMass;
        }
        bool kinematic = rb.isKinematic;

        // Children in registration order, with their poses and shares of the mass by volume.
        std::vector<ColliderEntry*> kids;
        for (auto& e : colliders)
            if (e->role == Role::Child && e->body == &b) kids.push_back(e.get());
        b.children = kids;
        float totalVolume = 0;
        Vector3 centroid;
        for (ColliderEntry* e : kids) {
            RelativePose(*e, b, e->relPosition, e->relRotation);
            totalVolume += e->volume;
            centroid += e->relPosition * e->volume;
        }
        if (totalVolume > 0) centroid /= totalVolume;
        Vector3 scale = rb.transform()->lossyScale();
        auto safeDiv = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
        rb.autoCenterOfMass = {safeDiv(centroid.x, scale.x), safeDiv(centroid.y, scale.y), safeDiv(centroid.z, scale.z)};
        Vector3 com = rb.hasCustomCenterOfMass ? Vector3::Scale(rb.customCenterOfMass, scale) : centroid;

        // Inertia about the centre of mass in the transform's axes, then its principal frame.
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (ColliderEntry* e : kids) {
            float m = mass * (totalVolume > 0 ? e->volume / totalVolume : 0.0f);
            btVector3 local(0, 0, 0);
            e->shape->calculateLocalInertia(m, local);
            btMatrix3x3 r(ToBt(e->relRotation));
            btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            btMatrix3x3 rotated = r * diag * r.transpose();
            btVector3 d = ToBt(e->relPosition - com);
            btScalar d2 = d.length2();
            btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                              -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) tensor[i][j] += rotated[i][j] + m * shift[i][j];
        }
        Vector3 principal;
        Quaternion principalRotation;
        if (kids.empty()) {
            principal = Vector3::One() * (mass / 6.0f);
        } else {
            btMatrix3x3 axes;
            axes.setIdentity();
            tensor.diagonalize(axes, 1e-7f, 32);
            principal = {tensor[0][0], tensor[1][1], tensor[2][2]};
            btQuaternion q;
            axes.getRotation(q);
            principalRotation = FromBt(q).Normalized();
            float floor = mass * 1e-6f;
            principal = {std::max(principal.x, floor), std::max(principal.y, floor), std::max(principal.z, floor)};
        }
        b.frameOffset = com;
        b.frameRotation = principalRotation;
        rb.inertiaDiagonal = principal;
        rb.inertiaRotation = principalRotation;

        Quaternion frameInv = principalRotation.Inverse();
        for (size_t i = 0; i < kids.size(); ++i) {
            ColliderEntry* e = kids[i];
            Vector3 p = frameInv * (e->relPosition - com);
            Quaternion q = frameInv * e->relRotation;
            compound.addChildShape(Pose(p, q), e->shape.get());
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
        if (kinematic) body.setMassProps(0, btVector3(0, 0, 0));
        else body.setMassProps(mass, ToBt(principal));
        body.setCollisionShape(b.direct ? kids[0]->shape.get() : static_cast<btCollisionShape*>(&compound));
        b.appliedMass = mass;
        b.appliedKinematic = kinematic;
        b.tag.layer = rb.gameObject()->layer();
        b.tag.dynamic = !kinematic;

        btTransform pose = BodyPose(b);
        body.setCenterOfMassTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.updateInertiaTensor();
        if (!b.placed) {
            body.setLinearVelocity(ToBt(rb.linearVelocity));
            body.setAngularVelocity(ToBt(rb.angularVelocityValue));
            world.addRigidBody(&body, 1, -1);
            body.setGravity(btVector3(0, 0, 0));
            b.placed = true;
        } else {
            world.refreshBroadphaseProxy(&body);
        }
        b.stamp = rb.transform()->ChangeStamp();
        b.rebuild = false;
    }

    btTransform BodyPose(const BodyEntry& b) const {
        Transform* t = b.component->transform();
        Quaternion rot = t->rotation();
        return Pose(t->position() + rot * b.frameOffset, rot * b.frameRotation);
    }
    btTransform BodyPoseAt(const BodyEntry& b, const Vector3& position, const Quaternion& rotation) const {
        return Pose(position + rotation * b.frameOffset, rotation * b.frameRotation);
    }

    // ---- sync ----

    void Refilter(btCollisionObject* o) {
        if (o != nullptr && o->getBroadphaseHandle() != nullptr) world.refreshBroadphaseProxy(o);
    }

    void Sync() {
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
                if (d.radius != e->desc.radius || d.height != e->desc.height) rebuild = true;
            }
            if (!rebuild) continue;
            std::string problem = c->Problem();
            if (!problem.empty()) {
                broken.push_back(c);
                continue;
            }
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
            bool sameObjectAsBody = e.body != nullptr && e.body->component->gameObject() == c->gameObject();
            bool trigger = c->isTrigger && e.kind != ColliderKind::Wheel && e.kind != ColliderKind::Controller;
            bool reattach = e.attachPending || trigger != e.trigger;
            if (attachmentsDirty || reattach || (moved && !sameObjectAsBody)) {
                BodyEntry* body = e.kind == ColliderKind::Controller ? nullptr : FindBody(c);
                const CharacterController* controller = e.kind == ColliderKind::Controller ? nullptr : FindController(c);
                if (body != e.body || controller != e.controllerOwner) reattach = true;
                if (reattach) {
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
            if (stamp != b.stamp) {
                btTransform pose = BodyPose(b);
                if (rb.isKinematic) {
                    b.body->setWorldTransform(pose);
                } else {
                    b.body->setCenterOfMassTransform(pose);
                    b.body->setInterpolationWorldTransform(pose);
                }
                b.stamp = stamp;
            }
        }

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

    // Queries between steps see objects moved since, at most once per frame unless something was added.
    void SyncForQuery() {
        int64_t frame = runtime.clock().frameCount();
        if (!registrationsChanged && frame == syncedFrame && steps == syncedStep) return;
        Sync();
        world.updateAabbs();
        syncedFrame = frame;
        syncedStep = steps;
    }

    // ---- stepping ----

    void Step(float dt) {
        Sync();
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            Rigidbody& rb = *b.component;
            if (!rb.IsAlive()) continue;
            if (rb.isKinematic) {
                rb.pendingImpulse = rb.pendingVelocity = rb.pendingAngularImpulse = rb.pendingAngularVelocity = {};
                rb.linearVelocity = rb.angularVelocityValue = {};
                if (rb.hasMovePosition || rb.hasMoveRotation) {
                    Vector3 p = rb.hasMovePosition ? rb.movePositionTarget : rb.transform()->position();
                    Quaternion q = rb.hasMoveRotation ? rb.moveRotationTarget : rb.transform()->rotation();
                    b.body->setWorldTransform(BodyPoseAt(b, p, q));
                }
                if (!b.wheels.empty()) VehicleSimulation::Probe(owner, rb, b.wheels);
                continue;
            }
            if (rb.hasMovePosition || rb.hasMoveRotation) {
                Vector3 p = rb.hasMovePosition ? rb.movePositionTarget : rb.transform()->position();
                Quaternion q = rb.hasMoveRotation ? rb.moveRotationTarget : rb.transform()->rotation();
                rb.hasMovePosition = rb.hasMoveRotation = false;
                rb.transform()->SetPositionAndRotation(p, q);
                btTransform pose = BodyPose(b);
                b.body->setCenterOfMassTransform(pose);
                b.stamp = rb.transform()->ChangeStamp();
            }
            float invMass = rb.mass > 0 ? 1.0f / rb.mass : 0.0f;
            Vector3 v = rb.linearVelocity + rb.pendingImpulse * invMass + rb.pendingVelocity;
            Vector3 w = rb.angularVelocityValue + rb.pendingAngularVelocity;
            if (rb.pendingAngularImpulse.SqrMagnitude() > 0) w += rb.ApplyInverseInertia(rb.pendingAngularImpulse);
            rb.pendingImpulse = rb.pendingVelocity = rb.pendingAngularImpulse = rb.pendingAngularVelocity = {};
            Vector3 moved, turned;
            bool wheeled = !b.wheels.empty();
            if (wheeled) VehicleSimulation::Step(owner, rb, b.wheels, v, w, dt, gravity, rb.useGravity, moved, turned);
            else if (rb.useGravity) v += gravity * dt;
            if (!std::isfinite(rb.drag) || rb.drag < 0) {
                Log::Error("Rigidbody on '" + rb.GetName() + "': drag " + std::to_string(rb.drag) + " is not usable; 0 is used", &rb);
                rb.drag = 0;
            }
            if (!std::isfinite(rb.angularDrag) || rb.angularDrag < 0) {
                Log::Error("Rigidbody on '" + rb.GetName() + "': angular drag " + std::to_string(rb.angularDrag) +
                               " is not usable; 0 is used",
                           &rb);
                rb.angularDrag = 0;
            }
            v /= 1.0f + rb.drag * dt;
            w /= 1.0f + rb.angularDrag * dt;
            float spin = w.Magnitude();
            if (rb.maxAngularVelocity >= 0 && spin > rb.maxAngularVelocity) w *= rb.maxAngularVelocity / spin;
            if (!v.IsFinite() || !w.IsFinite()) {
                Log::Error("Rigidbody on '" + rb.GetName() + "': the step produced a non-finite velocity; it was stopped", &rb);
                v = w = {};
            }
            b.body->setLinearVelocity(ToBt(v));
            b.body->setAngularVelocity(ToBt(w));
            rb.preStepVelocity = v;
            if (wheeled && moved.IsFinite() && turned.IsFinite()) {
                // The step integrates with the final velocity only; start it where that lands on the
                // sub-steps' path.
                btTransform pose = b.body->getWorldTransform();
                pose.setOrigin(pose.getOrigin() + ToBt(moved - v * dt));
                Vector3 spin = turned - w * dt;
                float angle = spin.Magnitude();
                if (angle > 1e-9f) {
                    btQuaternion q(ToBt(spin / angle), angle);
                    pose.setRotation((q * pose.getRotation()).normalized());
                }
                b.body->setCenterOfMassTransform(pose);
            }
        }

        world.stepSimulation(dt, 0, dt);
        ++steps;

        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            Rigidbody& rb = *b.component;
            if (!rb.IsAlive()) continue;
            Transform* t = rb.transform();
            if (rb.isKinematic) {
                rb.preStepVelocity = FromBt(b.body->getLinearVelocity());
                if (rb.hasMovePosition || rb.hasMoveRotation) {
                    Vector3 p = rb.hasMovePosition ? rb.movePositionTarget : t->position();
                    Quaternion q = rb.hasMoveRotation ? rb.moveRotationTarget : t->rotation();
                    rb.hasMovePosition = rb.hasMoveRotation = false;
                    t->SetPositionAndRotation(p, q);
                    b.stamp = t->ChangeStamp();
                }
                continue;
            }
            const btTransform& pose = b.body->getWorldTransform();
            Quaternion bodyRot = FromBt(pose.getRotation());
            Quaternion rot = (bodyRot * b.frameRotation.Inverse()).Normalized();
            Vector3 pos = FromBt(pose.getOrigin()) - rot * b.frameOffset;
            if (pos.IsFinite() && rot.IsFinite()) t->SetPositionAndRotation(pos, rot);
            b.stamp = t->ChangeStamp();
            rb.linearVelocity = FromBt(b.body->getLinearVelocity());
            rb.angularVelocityValue = FromBt(b.body->getAngularVelocity());
        }

        ReportContacts();
    }

    // ---- contacts ----

    Vector3 VelocityOf(const ColliderEntry* e) const {
        if (e == nullptr || e->body == nullptr) return {};
        return e->body->component->preStepVelocity;
    }

    void Listeners(ColliderEntry& e) {
        if (e.listenStep == steps) return;
        e.listenStep = steps;
        GameObject* own = e.component->gameObject();
        GameObject* bodyObject = e.body != nullptr ? e.body->component->gameObject() : nullptr;
        e.ownListens = HasBehaviour(own);
        e.bodyListens = bodyObject != nullptr && (bodyObject == own ? e.ownListens : HasBehaviour(bodyObject));
    }
    // Collisions go to the body's object when there is a body; triggers to both objects.
    bool HearsCollisions(ColliderEntry& e) {
        Listeners(e);
        return e.body != nullptr ? e.bodyListens : e.ownListens;
    }
    bool HearsTriggers(ColliderEntry& e) {
        Listeners(e);
        return e.ownListens || e.bodyListens;
    }

    void ReportContacts() {
        current.clear();
        currentIndex.clear();
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int count = m->getNumContacts();
            if (count == 0) continue;
            const ObjectTag* t0 = TagOf(m->getBody0());
            const ObjectTag* t1 = TagOf(m->getBody1());
            if (t0 == nullptr || t1 == nullptr) continue;
            bool trigger = t0->trigger || t1->trigger;
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                float distance = pt.getDistance();
                if (trigger ? distance > 0 : distance > TouchDistance) continue;
                ColliderEntry* c0 = Resolve(t0, pt.m_index0);
                ColliderEntry* c1 = Resolve(t1, pt.m_index1);
                if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
                bool swap = c1->serial < c0->serial;
                ColliderEntry* a = swap ? c1 : c0;
                ColliderEntry* b = swap ? c0 : c1;
                uint64_t key = PairKey(a->serial, b->serial);
                auto [it, added] = currentIndex.try_emplace(key, current.size());
                if (added) {
                    PairRecord& rec = current.emplace_back();
                    rec.key = key;
                    rec.trigger = trigger;
                    rec.a = a->component;
                    rec.b = b->component;
                    rec.serialA = a->serial;
                    rec.serialB = b->serial;
                    rec.listened = trigger ? HearsTriggers(*a) || HearsTriggers(*b) : HearsCollisions(*a) || HearsCollisions(*b);
                }
                PairRecord& rec = current[it->second];
                if (trigger || !rec.listened) continue;
                // The manifold normal points from body 1 toward body 0.
                Vector3 n = FromBt(pt.m_normalWorldOnB);
                PairPoint p;
                p.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                p.normal = swap ? -n : n;
                p.separation = distance;
                p.impulse = pt.getAppliedImpulse();
                rec.points.push_back(p);
            }
        }

        enum class Kind { Enter, Stay, Exit };
        struct Delivery {
            Kind kind;
            bool trigger;
            Ref<GameObject> target;
            Ref<Collider> other;
            std::shared_ptr<Collision> collision;
        };
        std::vector<Delivery> deliveries;
        auto entryOf = [&](uint32_t serial, const Ref<Collider>& c) -> ColliderEntry* {
            auto it = colliderBySerial.find(serial);
            return c && it != colliderBySerial.end() && it->second->component == c.Get() ? it->second : nullptr;
        };
        auto gather = [&](const PairRecord& p, Kind kind) {
            if (!p.listened) return;
            ColliderEntry* ea = entryOf(p.serialA, p.a);
            ColliderEntry* eb = entryOf(p.serialB, p.b);
            if (ea == nullptr || eb == nullptr) return;
            for (int side = 0; side < 2; ++side) {
                ColliderEntry& self = side == 0 ? *ea : *eb;
                ColliderEntry& other = side == 0 ? *eb : *ea;
                GameObject* own = self.component->gameObject();
                GameObject* bodyObject = self.body != nullptr ? self.body->component->gameObject() : nullptr;
                if (p.trigger) {
                    Listeners(self);
                    if (self.ownListens) deliveries.push_back({kind, true, own, other.component, nullptr});
                    if (bodyObject != nullptr && bodyObject != own && self.bodyListens)
                        deliveries.push_back({kind, true, bodyObject, other.component, nullptr});
                    continue;
                }
                if (!HearsCollisions(self)) continue;
                auto collision = std::make_shared<Collision>();
                collision->thisCollider = self.component;
                collision->otherCollider = other.component;
                collision->otherBody = other.body != nullptr ? other.body->component : nullptr;
                collision->relativeVelocity = VelocityOf(&other) - VelocityOf(&self);
                float sign = side == 0 ? 1.0f : -1.0f;
                for (const PairPoint& pt : p.points) {
                    ContactPoint cp;
                    cp.point = pt.point;
                    cp.normal = pt.normal * sign;
                    cp.separation = pt.separation;
                    cp.thisCollider = self.component;
                    cp.otherCollider = other.component;
                    collision->contacts.push_back(cp);
                    collision->impulse += cp.normal * pt.impulse;
                }
                deliveries.push_back({kind, false, bodyObject != nullptr ? bodyObject : own, other.component, collision});
            }
        };
        // Ended pairs first (a disabled or destroyed collider ends its pairs silently), then current ones.
        for (const PairRecord& p : previous)
            if (!currentIndex.count(p.key)) gather(p, Kind::Exit);
        for (const PairRecord& p : current) gather(p, previousIndex.count(p.key) ? Kind::Stay : Kind::Enter);
        std::swap(previous, current);
        std::swap(previousIndex, currentIndex);

        // Delivered last: the callbacks may add, remove or destroy anything.
        for (const Delivery& d : deliveries) {
            GameObject* target = d.target.Get();
            if (target == nullptr) continue;
            for (auto& ref : ComponentsOf(target)) {
                Component* c = ref.Get();
                if (c == nullptr) continue;
                if (d.trigger) {
                    Collider* other = d.other.Get();
                    if (other == nullptr) break;
                    switch (d.kind) {
                        case Kind::Enter: runtime.Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); }); break;
                        case Kind::Stay: runtime.Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); }); break;
                        case Kind::Exit: runtime.Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); }); break;
                    }
                } else {
                    const Collision& col = *d.collision;
                    switch (d.kind) {
                        case Kind::Enter: runtime.Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(col); }); break;
                        case Kind::Stay: runtime.Guard(c, "OnCollisionStay", [&] { c->OnCollisionStay(col); }); break;
                        case Kind::Exit: runtime.Guard(c, "OnCollisionExit", [&] { c->OnCollisionExit(col); }); break;
                    }
                }
            }
        }
    }

    // ---- queries ----

    static bool Accepts(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers);
    }

    // Shared filter of rays and sweeps.
    struct QueryFilter {
        const Impl* impl = nullptr;
        int mask = ~0;
        bool triggers = true;
        const BodyEntry* skipBody = nullptr;       // wheel rays
        const void* skipOwner = nullptr;           // controller sweeps
        int matrixLayer = -1;                      // follow the layer matrix from this layer
        bool waterAlways = false;                  // wheels always meet water

        bool Object(const btCollisionObject* o) const {
            const ObjectTag* tag = TagOf(o);
            if (tag == nullptr) return false;
            if (tag->trigger && !triggers) return false;
            if (skipBody != nullptr && (tag->body == skipBody || tag->owner == skipBody)) return false;
            if (skipOwner != nullptr && tag->owner == skipOwner) return false;
            return true;
        }
        bool Collider(const ColliderEntry* e) const {
            if (e == nullptr || !e->component->IsAlive()) return false;
            int layer = e->component->gameObject()->layer();
            if (matrixLayer >= 0) {
                if (waterAlways && e->component->gameObject()->tag() == "Water") return true;
                return impl->runtime.project().LayersCollide(matrixLayer, layer);
            }
            return Accepts(mask, layer);
        }
    };

    // Nearest hit of a ray on one shape in a world pose: exact for boxes, spheres and capsules, Bullet's
    // triangle tests for meshes, terrain and hulls. `t` is the distance along the unit direction.
    static bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& origin,
                         const btVector3& dir, float length, btCollisionObject* object, float& t, btVector3& normal,
                         int& triangle) {
        triangle = -1;
        btTransform inv = pose.inverse();
        btVector3 o = inv * origin;
        btVector3 d = inv.getBasis() * dir;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
                int axis = -1;
                for (int i = 0; i < 3; ++i) {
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
                if (axis < 0 || tmin < 0 || tmin > length) return false;
                btVector3 n(0, 0, 0);
                n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
                t = tmin;
                normal = pose.getBasis() * n;
                return true;
            }
            case SPHERE_SHAPE_PROXYTYPE: {
                float r = static_cast<const btSphereShape*>(shape)->getRadius();
                float b = o.dot(d);
                float c = o.length2() - r * r;
                float disc = b * b - c;
                if (disc < 0) return false;
                float hit = -b - std::sqrt(disc);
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
                float qa = d[a1] * d[a1] + d[a2] * d[a2];
                if (qa > 1e-12f) {
                    float qb = o[a1] * d[a1] + o[a2] * d[a2];
                    float qc = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
                    float disc = qb * qb - qa * qc;
                    if (disc >= 0) {
                        float hit = (-qb - std::sqrt(disc)) / qa;
                        float along = o[up] + d[up] * hit;
                        if (hit >= 0 && along >= -half && along <= half) {
                            best = hit;
                            btVector3 p = o + d * hit;
                            p[up] = 0;
                            bestNormal = p / r;
                        }
                    }
                }
                for (float end : {-half, half}) {
                    btVector3 c(0, 0, 0);
                    c[up] = end;
                    btVector3 oc = o - c;
                    float b = oc.dot(d), cc = oc.length2() - r * r, disc = b * b - cc;
                    if (disc < 0) continue;
                    float hit = -b - std::sqrt(disc);
                    if (hit >= 0 && hit < best) {
                        btVector3 p = o + d * hit;
                        if ((end > 0 && p[up] >= half) || (end < 0 && p[up] <= -half)) {
                            best = hit;
                            bestNormal = (p - c) / r;
                        }
                    }
                }
                if (best > length) return false;
                t = best;
                normal = pose.getBasis() * bestNormal;
                return true;
            }
            default: {
                struct Closest : btCollisionWorld::RayResultCallback {
                    btVector3 normal{0, 0, 0};
                    int triangle = -1;
                    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
                        m_closestHitFraction = r.m_hitFraction;
                        m_collisionObject = r.m_collisionObject;
                        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                        triangle = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
                        return m_closestHitFraction;
                    }
                } closest;
                btTransform from(btQuaternion::getIdentity(), origin), to(btQuaternion::getIdentity(), origin + dir * length);
                btCollisionWorld::rayTestSingle(from, to, object, shape, pose, closest);
                if (!closest.hasHit()) return false;
                t = closest.m_closestHitFraction * length;
                normal = closest.normal;
                triangle = closest.triangle;
                return true;
            }
        }
    }

    struct RayQuery {
        QueryFilter filter;
        bool all = false;
        bool skipContaining = true;
        bool found = false;
        RaycastHit best;
        std::vector<RaycastHit> hits;
    };

    struct Candidates : btBroadphaseRayCallback {
        std::vector<btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    bool Ray(RayQuery& q, const Vector3& origin, const Vector3& direction, float maxDistance) {
        if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) {
            Log::Error("Physics query: a non-finite ray was rejected");
            return false;
        }
        Vector3 dir = direction.Normalized();
        if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
        float length = std::min(maxDistance, MaxQueryDistance);
        btVector3 from = ToBt(origin), bdir = ToBt(dir), to = ToBt(origin + dir * length);
        Candidates candidates;
        for (int i = 0; i < 3; ++i) {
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
            float limit = q.all || !q.found ? length : q.best.distance;
            if (!RayShape(shape, pose, from, bdir, limit, object, t, n, triangle)) return;
            RaycastHit hit;
            hit.point = origin + dir * t;
            hit.normal = FromBt(n.length2() > 0 ? n.normalized() : n);
            hit.distance = t;
            hit.collider = e->component;
            if (e->kind == ColliderKind::Mesh) hit.triangleIndex = triangle;
            if (q.all) {
                for (RaycastHit& h : q.hits)
                    if (h.collider == hit.collider) {
                        if (hit.distance < h.distance) h = hit;
                        return;
                    }
                q.hits.push_back(hit);
                return;
            }
            if (!q.found || t < q.best.distance) {
                q.best = hit;
                q.found = true;
            }
        };
        for (btCollisionObject* object : candidates.objects) {
            if (!q.filter.Object(object)) continue;
            const ObjectTag* tag = TagOf(object);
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

    struct SweepQuery : btCollisionWorld::ConvexResultCallback {
        QueryFilter filter;
        Vector3 origin;
        float radius = 0;
        float length = 0;
        bool skipStartOverlap = false;
        bool found = false;
        RaycastHit best;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = Resolve(TagOf(r.m_hitCollisionObject), part);
            if (!filter.Collider(e)) return m_closestHitFraction;
            if (skipStartOverlap && Vector3::Distance(e->component->ClosestPoint(origin), origin) < radius)
                return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            best.point = FromBt(r.m_hitPointLocal);
            best.normal = FromBt(n.length2() > 0 ? n.normalized() : n);
            best.distance = r.m_hitFraction * length;
            best.collider = e->component;
            found = true;
            return r.m_hitFraction;
        }
    };

    struct OverlapQuery : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* self = nullptr;
        std::vector<ColliderEntry*> found;
        Vector3 push;
        float deepest = 0;
        bool wantPush = false;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            bool selfFirst = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
            ColliderEntry* e = Resolve(TagOf(other->getCollisionObject()), selfFirst ? index1 : index0);
            if (!filter.Collider(e)) return 0;
            float distance = cp.getDistance();
            if (distance > 0) return 0;
            if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
            if (wantPush && -distance > deepest) {
                // The normal points from body B toward body A.
                Vector3 n = FromBt(cp.m_normalWorldOnB);
                push = (selfFirst ? n : -n) * -distance;
                deepest = -distance;
            }
            return 0;
        }
    };
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl(std::make_unique<Impl>(runtime, *this)) {
    impl->sceneLoadedToken = runtime.sceneLoaded.Subscribe([this](Scene*) { impl->Sync(); });
}

PhysicsWorld::~PhysicsWorld() {
    impl->runtime.sceneLoaded.Unsubscribe(impl->sceneLoadedToken);
}

void PhysicsWorld::FixedSimulate(float dt) {
    if (dt <= 0) return;
    impl->Step(dt);
}

void PhysicsWorld::Shutdown() { impl->Clear(); }

Vector3 PhysicsWorld::gravity() const { return impl->gravity; }

void PhysicsWorld::SetGravity(const Vector3& value) {
    if (!value.IsFinite()) {
        Log::Error("Physics: a non-finite gravity was rejected");
        return;
    }
    impl->gravity = value;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0 to 31 (" + std::to_string(layerA) + ", " +
                   std::to_string(layerB) + ")");
        return;
    }
    impl->runtime.project().SetLayersCollide(layerA, layerB, !ignore);
    impl->refilterLayers.push_back(layerA);
    impl->refilterLayers.push_back(layerB);
    impl->registrationsChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !impl->runtime.project().LayersCollide(layerA, layerB);
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    impl->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    impl->SyncForQuery();
    Impl::RayQuery q;
    q.filter.impl = impl.get();
    q.filter.mask = layerMask;
    q.filter.triggers = impl->HitsTriggers(triggers);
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
    if (dir.SqrMagnitude() == 0 || !(radius > 0) || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, MaxQueryDistance);
    btSphereShape sphere(radius);
    Impl::SweepQuery q;
    q.filter.impl = impl.get();
    q.filter.mask = layerMask;
    q.filter.triggers = impl->HitsTriggers(triggers);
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

void PhysicsWorld::Add(Rigidbody* body) { impl->AddBody(body); }
void PhysicsWorld::Remove(Rigidbody* body) { impl->RemoveBody(body); }
void PhysicsWorld::Add(Collider* collider) { impl->AddCollider(collider); }
void PhysicsWorld::Remove(Collider* collider) { impl->RemoveCollider(collider); }

void PhysicsWorld::MarkMassDirty(Rigidbody* body) {
    auto it = impl->bodyOf.find(body);
    if (it != impl->bodyOf.end()) it->second->rebuild = true;
}

bool PhysicsWorld::IsRegistered(const Collider* collider) const {
    auto it = impl->colliderOf.find(collider);
    return it != impl->colliderOf.end() && it->second->built;
}

bool PhysicsWorld::ClosestPointOnConvex(const Collider* collider, const Vector3& point, Vector3& closest) {
    auto it = impl->colliderOf.find(collider);
    if (it == impl->colliderOf.end()) return false;
    ColliderEntry& e = *it->second;
    if (!e.built || !e.shape || !e.shape->isConvex()) return false;
    btTransform pose;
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
    if (distance <= 0) {
        closest = point;
        return true;
    }
    closest = FromBt(results.witnesses[0]);
    return true;
}

bool PhysicsWorld::CastWheelRay(const WheelCollider& wheel, const Vector3& origin, const Vector3& direction,
                                float length, RaycastHit& hit) {
    auto it = impl->colliderOf.find(&wheel);
    Impl::RayQuery q;
    q.filter.impl = impl.get();
    q.filter.triggers = false;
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
    float length = Vector3::Distance(from, to);
    if (!(length > 0)) return false;
    Impl::SweepQuery q;
    q.filter.impl = impl.get();
    q.filter.triggers = false;
    q.filter.skipOwner = &controller;
    q.filter.matrixLayer = controller.gameObject()->layer();
    q.length = length;
    Vector3 offset = controller.transform()->rotation() *
                     Vector3::Scale(controller.center, controller.transform()->lossyScale());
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
    q.filter.skipOwner = &controller;
    q.filter.matrixLayer = controller.gameObject()->layer();
    q.self = &probe;
    q.wantPush = true;
    impl->world.contactTest(&probe, q);
    return q.push;
}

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

int64_t PhysicsWorld::stepCount() const { return impl->steps; }

}  // namespace Engine
