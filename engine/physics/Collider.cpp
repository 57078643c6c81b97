/*
 * Connects a collider to the physics world and supplies what the concrete shapes share. Enabling
 * adds it to the current runtime's PhysicsWorld; disabling, destruction and the destructor each
 * remove it, and skip that when the world pointer is null. Material, body and point queries work
 * on top of this.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    if (world != nullptr) world->Remove(this);
}

void Collider::OnEnable() {
    if (Runtime* rt = Runtime::Current()) rt->System<PhysicsWorld>().Add(this);
}

void Collider::OnDisable() {
    if (world != nullptr) world->Remove(this);
}

void Collider::OnDestroy() {
    if (world != nullptr) world->Remove(this);
}

// Even a call that only reads creates the copy, and from then on EffectiveMaterial ignores changes
// to the shared asset.
PhysicMaterial* Collider::material() {
    if (!ownMaterial) {
        ownMaterial = std::make_unique<PhysicMaterial>();
        if (const PhysicMaterial* shared = sharedMaterial.Get()) {
            ownMaterial->CopyValuesFrom(*shared);
            // Must follow the copy, which also sets the name: "Ice" becomes "Ice (Instance)".
            ownMaterial->SetName(shared->GetName() + " (Instance)");
        }
    }
    return ownMaterial.get();
}

const PhysicMaterial* Collider::EffectiveMaterial() const {
    if (ownMaterial) return ownMaterial.get();
    return sharedMaterial.Get();
}

// A disabled body does not end the search; the walk continues to the parent.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* go = gameObject(); go != nullptr; go = go->ParentObject())
        for (Rigidbody* rb : go->GetComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

// Fallback that treats the collider as its bounding box.
Vector3 Collider::ClosestPoint(const Vector3& position) const { return bounds().ClosestPoint(position); }

bool Collider::ContainsPoint(const Vector3& position) const {
    // The limit is squared, so it allows a distance of 0.00001.
    return Vector3::SqrDistance(ClosestPoint(position), position) < 1e-10f;
}

std::string Collider::ToString() const { return GetName() + " (" + KindName() + ")"; }

Vector3 Collider::WorldPoint(const Vector3& local) const { return transform()->TransformPoint(local); }

Vector3 Collider::AbsScale() const {
    Vector3 s = transform()->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace Engine

AERO_TYPE(Engine::Collider, "Engine.Collider", Engine::Component) {
    t.Field("isTrigger", &Engine::Collider::isTrigger);
    t.Field("material", &Engine::Collider::sharedMaterial);
}
