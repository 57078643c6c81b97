#pragma once
// The runtime's physics module: one simulated world stepped once per fixed step, with queries and contacts.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class CharacterController;
class Collider;
class Rigidbody;
class Runtime;
class WheelCollider;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class PhysicsWorld : public RuntimeSystem {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Syncs moved objects, applies forces, drag and wheels, steps once, writes poses back, then reports
    // collisions and triggers to the objects involved.
    void FixedSimulate(float dt) override;
    void Shutdown() override;
    // Puts the shifted bodies and colliders in place at once, velocities kept and pending moves shifted too.
    void OnRootsShifted(const std::vector<Transform*>& roots, const Vector3& delta) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& value);
    // Whether queries that do not say otherwise hit trigger colliders.
    bool queriesHitTriggers = true;
    // Layer pairs; a change applies to bodies already touching from the next step.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void SetSolverIterations(int iterations);

    // Queries over the colliders as of the last step (and objects moved since).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    // For the components.
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void MarkMassDirty(Rigidbody* body);
    bool IsRegistered(const Collider* collider) const;
    bool ClosestPointOnConvex(const Collider* collider, const Vector3& point, Vector3& closest);
    // A wheel's suspension ray: skips the wheel's own body and triggers, follows the layer matrix, hits water.
    bool CastWheelRay(const WheelCollider& wheel, const Vector3& origin, const Vector3& direction, float length,
                      RaycastHit& hit);
    // The controller's capsule swept between two positions of its object (non-trigger colliders only).
    bool SweepController(const CharacterController& controller, const Vector3& from, const Vector3& to,
                         RaycastHit& hit);
    // How far the capsule at a position must move to leave what it overlaps (zero when free).
    Vector3 ControllerPenetration(const CharacterController& controller, const Vector3& position);
    // Puts the controller's capsule where its object is now.
    void SyncController(const CharacterController& controller);

    int64_t stepCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
