#pragma once
// Base of every collider: trigger flag, surface material, the body it belongs to, bounds and closest point.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;
    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool isTrigger = false;
    // Authored as "material"; shared with every collider that names the same asset.
    Ref<PhysicMaterial> sharedMaterial;
    // This collider's own material, copied from the shared one on first use so edits stay local.
    PhysicMaterial* material();
    // What contacts use: the own copy, else the shared asset, else null (the defaults).
    const PhysicMaterial* EffectiveMaterial() const;

    // Own body or the nearest enabled ancestor's.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    virtual Bounds bounds() const = 0;
    // The nearest point on the collider; the point itself when it lies inside.
    virtual Vector3 ClosestPoint(const Vector3& position) const;
    // Inside or on the surface (never for open meshes and terrain).
    virtual bool ContainsPoint(const Vector3& position) const;
    // "name (Kind)".
    std::string ToString() const;
    virtual const char* KindName() const = 0;

    // Geometry in local space for the world, and why it cannot be built (empty when it can).
    virtual ColliderShape Shape() const = 0;
    virtual std::string Problem() const { return {}; }

    // World position of a local-space centre offset.
    Vector3 WorldPoint(const Vector3& local) const;
    // Absolute lossy scale of the object.
    Vector3 AbsScale() const;

protected:
    PhysicsWorld* World() const { return world; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<PhysicMaterial> ownMaterial;
};

}  // namespace Engine
