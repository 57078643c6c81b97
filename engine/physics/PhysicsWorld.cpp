// The world's lifetime, pair rules, registration of bodies and colliders, and its settings.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

// For a body's compound, `index` picks the child collider; an object with a collider of its own
// ignores it. Null means that no collider was resolved or that it has no material.
const PhysicMaterial* MaterialAt(const btCollisionObjectWrapper* w, int index) {
    ColliderEntry* e = Resolve(TagOf(w->getCollisionObject()), index);
    return e != nullptr ? e->component->EffectiveMaterial() : nullptr;
}

// Combines the two surfaces' materials for each new contact point.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    // Stands in for a surface without a material: friction 0.6, bounciness 0, both combined as
    // Average.
    static const PhysicMaterial defaults;
    const PhysicMaterial* m0 = MaterialAt(w0, index0);
    const PhysicMaterial* m1 = MaterialAt(w1, index1);
    if (m0 == nullptr) m0 = &defaults;
    if (m1 == nullptr) m1 = &defaults;
    // A Bullet contact point carries one sliding friction value, so dynamicFriction is used and
    // staticFriction plays no part here. The floor at zero keeps negative material values out of
    // the solver.
    cp.m_combinedFriction = std::max(0.0f, PhysicMaterial::Combine(m0->dynamicFriction, m0->frictionCombine,
                                                                    m1->dynamicFriction, m1->frictionCombine));
    // Kept within 0 to 1, so a bounciness of 1.5 on both surfaces cannot make a contact return
    // more speed than it received.
    cp.m_combinedRestitution =
        Mathf::Clamp01(PhysicMaterial::Combine(m0->bounciness, m0->bounceCombine, m1->bounciness, m1->bounceCombine));
    return true;
}

}  // namespace

// Bullet asks this when two bounding boxes begin to overlap and does not ask again while the pair
// stays cached. A change to layers or tags therefore needs the objects refiltered. Objects without
// a tag never pair.
bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a == nullptr || b == nullptr) return false;
    return impl->ShouldPair(*a, *b);
}

// The filter gets its back pointer before Bullet can call it. Bullet's own gravity is zero because
// the world's gravity is held in `gravity` instead. The contact callback is a Bullet global shared
// by all worlds, which works because CombineMaterials keeps no per-world state; Bullet calls it
// only for objects flagged CF_CUSTOM_MATERIAL_CALLBACK.
PhysicsWorld::Impl::Impl(Runtime& rt, PhysicsWorld& w) : runtime(rt), owner(w) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, 0, 0));
    world.getSolverInfo().m_numIterations = 10;
    world.setForceUpdateAllAabbs(true);
    gContactAddedCallback = &CombineMaterials;
    gravity = rt.project().gravity;
}

// Takes objects out of the Bullet world before their entries free them, and clears the components'
// back pointers. The components are dereferenced here, so each must still exist or have been
// removed beforehand. Forgetting the previous pairs means no exit messages follow. A second call,
// as from the destructor after Shutdown, finds empty lists.
void PhysicsWorld::Impl::Clear() {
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

bool PhysicsWorld::Impl::ShouldPair(const ObjectTag& a, const ObjectTag& b) const {
    // Parts of one body or controller never meet each other. Null owners are not compared as
    // equal, or two unowned static triggers and walls would count as one object.
    if (a.owner != nullptr && a.owner == b.owner) return false;
    if (!runtime.project().LayersCollide(a.layer, b.layer)) return false;
    // A trigger needs only one moving side, while a solid pair needs a dynamic one. A body that
    // moves but is not dynamic therefore pairs with a static trigger, yet not with a static solid
    // floor.
    if (a.trigger || b.trigger) return a.moving || b.moving;
    return a.dynamic || b.dynamic;
}

// ---- registration ----

void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
    // Adding the same body twice is harmless. The entry lives on the heap, so the raw pointers in
    // the tag and the map stay valid when the vector grows.
    if (bodyOf.count(rb)) return;
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry* b = entry.get();
    b->component = rb;
    b->serial = nextSerial++;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    // Placeholder mass and inertia: the entry starts with `rebuild` set. The body is not put into
    // the Bullet world here, and `placed` stays false.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(&b->tag);
    // Bullet never puts the body to sleep, and adds no damping of its own; drag is applied as part
    // of the fixed step.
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

// Colliders outlive the body, so each one is unhooked first: child shapes leave the compound,
// separate objects leave the Bullet world, and attachPending asks for a new attachment. Only then
// is the entry erased, which frees the compound and the rigid body that the colliders were
// pointing to.
void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb) {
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
    // Must come before the erase below, or Bullet would keep a pointer to a freed body.
    if (b->placed) world.removeRigidBody(b->body.get());
    rb->world = nullptr;
    bodyOf.erase(it);
    std::erase_if(bodies, [&](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; });
    attachmentsDirty = true;
    registrationsChanged = true;
}

// Only records the collider; `built` stays false and no Bullet shape exists yet. Serials come from
// a counter that bodies share and that is not wound back, so a collider removed and added again
// counts as a new one in contact records.
void PhysicsWorld::Impl::AddCollider(Collider* c) {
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

// Detaches while the entry is still whole, then drops it from both lookups before freeing it. With
// its serial gone, ReportContacts can no longer resolve its old pairs, so they end without an exit
// message.
void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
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

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl(std::make_unique<Impl>(runtime, *this)) {
    // Syncs as soon as a scene has loaded. The callback captures `this`, which is why the
    // destructor unsubscribes while `impl` still exists.
    impl->sceneLoadedToken = runtime.sceneLoaded.Subscribe([this](Scene*) { impl->Sync(); });
}

PhysicsWorld::~PhysicsWorld() {
    impl->runtime.sceneLoaded.Unsubscribe(impl->sceneLoadedToken);
}

void PhysicsWorld::Shutdown() { impl->Clear(); }

Vector3 PhysicsWorld::gravity() const { return impl->gravity; }

void PhysicsWorld::SetGravity(const Vector3& value) {
    // A NaN or infinite component would spread into velocities and poses, so the old gravity is
    // kept.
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
    // The project stores which layers collide, hence the negation. Both layers are queued for
    // refiltering because Bullet's cached pairs were accepted under the old rule.
    impl->runtime.project().SetLayersCollide(layerA, layerB, !ignore);
    impl->refilterLayers.push_back(layerA);
    impl->refilterLayers.push_back(layerB);
    impl->registrationsChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !impl->runtime.project().LayersCollide(layerA, layerB);
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    // Zero or negative requests become one iteration, so the solver still runs.
    impl->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

void PhysicsWorld::Add(Rigidbody* body) { impl->AddBody(body); }
void PhysicsWorld::Remove(Rigidbody* body) { impl->RemoveBody(body); }
void PhysicsWorld::Add(Collider* collider) { impl->AddCollider(collider); }
void PhysicsWorld::Remove(Collider* collider) { impl->RemoveCollider(collider); }

// Only sets a flag, so several changes before the next rebuild cost one rebuild. A body that is
// not registered is ignored.
void PhysicsWorld::MarkMassDirty(Rigidbody* body) {
    auto it = impl->bodyOf.find(body);
    if (it != impl->bodyOf.end()) it->second->rebuild = true;
}

// Being added is not enough: this stays false until the collider's shape has been built.
bool PhysicsWorld::IsRegistered(const Collider* collider) const {
    auto it = impl->colliderOf.find(collider);
    return it != impl->colliderOf.end() && it->second->built;
}

int64_t PhysicsWorld::stepCount() const { return impl->steps; }

}  // namespace Engine
