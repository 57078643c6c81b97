// Touching pairs found in a step, reported to the objects involved as enter, stay and exit.
#include "engine/physics/PhysicsWorldImpl.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

bool HasBehaviour(const GameObject* go) {
    if (go == nullptr || !go->IsAlive()) return false;
    for (auto& c : go->AllComponents())
        if (c->IsAlive() && c->IsBehaviour()) return true;
    return false;
}

// A snapshot for delivery: callbacks may change the object's component list while it is walked,
// and the references show which components have since gone. `go` must not be null.
std::vector<Ref<Component>> ComponentsOf(const GameObject* go) {
    std::vector<Ref<Component>> list;
    for (auto& c : go->AllComponents())
        if (c->IsAlive()) list.emplace_back(c.get());
    return list;
}

}  // namespace

// ---- contacts ----

Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderEntry* e) const {
    // Uses the velocity saved before the step, since by the time contacts are reported the solver
    // has already changed the current one. A collider without a body counts as still.
    if (e == nullptr || e->body == nullptr) return {};
    return e->body->component->preStepVelocity;
}

void PhysicsWorld::Impl::Listeners(ColliderEntry& e) {
    // The answer is cached for the step, so a collider in many pairs scans its components once.
    // listenStep starts at -1 and so cannot match a real step count.
    if (e.listenStep == steps) return;
    e.listenStep = steps;
    GameObject* own = e.component->gameObject();
    GameObject* bodyObject = e.body != nullptr ? e.body->component->gameObject() : nullptr;
    e.ownListens = HasBehaviour(own);
    e.bodyListens = bodyObject != nullptr && (bodyObject == own ? e.ownListens : HasBehaviour(bodyObject));
}

bool PhysicsWorld::Impl::HearsCollisions(ColliderEntry& e) {
    Listeners(e);
    // With a body, only the body's object counts: a behaviour on a child collider's object alone
    // does not make this true.
    return e.body != nullptr ? e.bodyListens : e.ownListens;
}

bool PhysicsWorld::Impl::HearsTriggers(ColliderEntry& e) {
    Listeners(e);
    return e.ownListens || e.bodyListens;
}

// Works in three stages: collect this step's touching pairs from Bullet's manifolds, compare them
// with the previous step's to choose enter, stay or exit, then deliver. Callbacks run only after
// the pair tables and Bullet's manifolds are no longer being read.
void PhysicsWorld::Impl::ReportContacts() {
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
            // Bullet keeps contact points for surfaces that are merely close. A gap of 0.005
            // counts as touching for solids, whose limit is 0.01, but not for triggers, which need
            // a distance of zero or less.
            if (trigger ? distance > 0 : distance > TouchDistance) continue;
            ColliderEntry* c0 = Resolve(t0, pt.m_index0);
            ColliderEntry* c1 = Resolve(t1, pt.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
            // Bullet may give the two objects in either order, so the lower serial goes first.
            // Serials 7 and 3 become a = 3 and b = 7, and the key holds 3 in its upper half and 7
            // in its lower, the same in each step.
            bool swap = c1->serial < c0->serial;
            ColliderEntry* a = swap ? c1 : c0;
            ColliderEntry* b = swap ? c0 : c1;
            uint64_t key = PairKey(a->serial, b->serial);
            // The index offered is the position the new record will take. Further points or
            // manifolds for the same two colliders find the existing record and add to it.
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
            // Triggers report no contact points, and a pair nobody listens to needs none. The
            // record itself is still kept, so the pair is known next step and a later listener
            // gets stay, not enter.
            if (trigger || !rec.listened) continue;
            // The manifold normal points from body 1 toward body 0.
            Vector3 n = FromBt(pt.m_normalWorldOnB);
            PairPoint p;
            p.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // Without a swap, body 0 is `a` and the normal already points toward it. With a swap
            // `a` is body 1, so the normal is reversed to keep pointing toward `a`.
            p.normal = swap ? -n : n;
            p.separation = distance;
            p.impulse = pt.getAppliedImpulse();
            rec.points.push_back(p);
        }
    }

    enum class Kind { Enter, Stay, Exit };
    // Holds references to the target and the other collider because earlier callbacks in the same
    // pass may destroy either. `collision` is null for triggers.
    struct Delivery {
        Kind kind;
        bool trigger;
        Ref<GameObject> target;
        Ref<Collider> other;
        std::shared_ptr<Collision> collision;
    };
    std::vector<Delivery> deliveries;
    // Finds the entry only if the serial is still registered, the component is alive and the two
    // still match. Records from the previous step may name colliders removed since.
    auto entryOf = [&](uint32_t serial, const Ref<Collider>& c) -> ColliderEntry* {
        auto it = colliderBySerial.find(serial);
        return c && it != colliderBySerial.end() && it->second->component == c.Get() ? it->second : nullptr;
    };
    // Turns one pair into messages for both sides. For an exit, the record comes from the last
    // step in which the pair touched, so its points and impulses are from then.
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
                // When the collider sits on the body's own object, the line above has already
                // queued the message; the comparison prevents a second one.
                if (bodyObject != nullptr && bodyObject != own && self.bodyListens)
                    deliveries.push_back({kind, true, bodyObject, other.component, nullptr});
                continue;
            }
            if (!HearsCollisions(self)) continue;
            auto collision = std::make_shared<Collision>();
            collision->thisCollider = self.component;
            collision->otherCollider = other.component;
            collision->otherBody = other.body != nullptr ? other.body->component : nullptr;
            // The other side's velocity as seen from this one: falling at (0, -5, 0) onto a static
            // floor gives (0, 5, 0) for the falling object and (0, -5, 0) for the floor.
            collision->relativeVelocity = VelocityOf(&other) - VelocityOf(&self);
            // Stored normals point toward `a`. Side 0 is `a` and keeps them, side 1 flips them, so
            // each receiver sees normals, and the impulse summed along them, pointing toward
            // itself.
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
    // A key also present in the previous step means stay, otherwise enter. This must run before
    // the swap below, which makes the current tables the previous ones.
    for (const PairRecord& p : current) gather(p, previousIndex.count(p.key) ? Kind::Stay : Kind::Enter);
    std::swap(previous, current);
    std::swap(previousIndex, currentIndex);

    // Delivered last: the callbacks may add, remove or destroy anything.
    for (const Delivery& d : deliveries) {
        // Null when the target was destroyed by a callback earlier in this loop; its message is
        // dropped.
        GameObject* target = d.target.Get();
        if (target == nullptr) continue;
        for (auto& ref : ComponentsOf(target)) {
            Component* c = ref.Get();
            if (c == nullptr) continue;
            if (d.trigger) {
                Collider* other = d.other.Get();
                // If a callback has destroyed the other collider, the remaining components have
                // nothing to be told about, so the whole delivery stops.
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

}  // namespace Engine
