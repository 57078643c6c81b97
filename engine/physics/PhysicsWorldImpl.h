#pragma once
// Inside the physics world: what stands behind each body and collider in Bullet, and the world's state.
// Only the world's own files include this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {
namespace PhysicsInternal {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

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

inline uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// The collider a Bullet object and child index stand for.
inline ColliderEntry* Resolve(const ObjectTag* tag, int index) {
    if (tag == nullptr) return nullptr;
    if (tag->collider != nullptr) return tag->collider;
    if (tag->body == nullptr || tag->body->children.empty()) return nullptr;
    auto& kids = tag->body->children;
    if (index >= 0 && static_cast<size_t>(index) < kids.size()) return kids[static_cast<size_t>(index)];
    return kids.front();
}

}  // namespace PhysicsInternal

// The world's files all work in terms of the names above.
using namespace PhysicsInternal;

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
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

    Impl(Runtime& rt, PhysicsWorld& w);
    ~Impl() { Clear(); }

    void Clear();

    // ---- pair rules (PhysicsWorld.cpp) ----

    bool ShouldPair(const ObjectTag& a, const ObjectTag& b) const;

    // ---- registration (PhysicsWorld.cpp) ----

    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);

    // ---- shapes (PhysicsWorldShapes.cpp) ----

    void BuildShape(ColliderEntry& e);
    // World pose of a collider's shape.
    void ShapePose(const ColliderEntry& e, Vector3& position, Quaternion& rotation) const;

    // ---- attachment (PhysicsWorldShapes.cpp) ----

    BodyEntry* FindBody(const Collider* c) const;
    const CharacterController* FindController(const Collider* c) const;
    void Detach(ColliderEntry& e);
    void Attach(ColliderEntry& e);
    // Shape pose in the body's transform frame.
    void RelativePose(const ColliderEntry& e, const BodyEntry& b, Vector3& pos, Quaternion& rot) const;

    // ---- bodies (PhysicsWorldShapes.cpp) ----

    void RebuildBody(BodyEntry& b);
    btTransform BodyPose(const BodyEntry& b) const;
    btTransform BodyPoseAt(const BodyEntry& b, const Vector3& position, const Quaternion& rotation) const;

    // ---- sync (PhysicsWorldSync.cpp) ----

    void Refilter(btCollisionObject* o);
    void Sync();
    // Queries between steps see objects moved since, at most once per frame unless something was added.
    void SyncForQuery();

    // ---- stepping (PhysicsWorldStep.cpp) ----

    void Step(float dt);

    // ---- contacts (PhysicsWorldContacts.cpp) ----

    Vector3 VelocityOf(const ColliderEntry* e) const;
    void Listeners(ColliderEntry& e);
    // Collisions go to the body's object when there is a body; triggers to both objects.
    bool HearsCollisions(ColliderEntry& e);
    bool HearsTriggers(ColliderEntry& e);
    void ReportContacts();

    // ---- queries (PhysicsWorldQueries.cpp) ----

    static bool Accepts(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

    bool HitsTriggers(QueryTriggerInteraction q) const;

    // Shared filter of rays and sweeps.
    struct QueryFilter {
        const Impl* impl = nullptr;
        int mask = ~0;
        bool triggers = true;
        const BodyEntry* skipBody = nullptr;       // wheel rays
        const void* skipOwner = nullptr;           // controller sweeps
        int matrixLayer = -1;                      // follow the layer matrix from this layer
        bool waterAlways = false;                  // wheels always meet water

        bool Object(const btCollisionObject* o) const;
        bool Collider(const ColliderEntry* e) const;
    };

    // Nearest hit of a ray on one shape in a world pose: exact for boxes, spheres and capsules, Bullet's
    // triangle tests for meshes, terrain and hulls. `t` is the distance along the unit direction.
    static bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& origin,
                         const btVector3& dir, float length, btCollisionObject* object, float& t, btVector3& normal,
                         int& triangle);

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
        bool process(const btBroadphaseProxy* proxy) override;
    };

    bool Ray(RayQuery& q, const Vector3& origin, const Vector3& direction, float maxDistance);

    struct SweepQuery : btCollisionWorld::ConvexResultCallback {
        QueryFilter filter;
        Vector3 origin;
        float radius = 0;
        float length = 0;
        bool skipStartOverlap = false;
        bool found = false;
        RaycastHit best;

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override;
    };

    struct OverlapQuery : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* self = nullptr;
        std::vector<ColliderEntry*> found;
        Vector3 push;
        float deepest = 0;
        bool wantPush = false;

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override;
    };
};

}  // namespace Engine
