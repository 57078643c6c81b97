/*
 * Each Update finds a target if needed, copies its position on the unlocked axes and then, if
 * colliders are listed, pulls the result onto them. Problems are logged once per object, not every
 * frame.
 */
#include "game/player/Follower.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Foundation {

// Overwrites any value initPos had before; later writes shift the locked axes.
void Follower::Start() { initPos = transform()->position(); }

bool Follower::FindTarget() {
    if (target) return true;
    // Runs every frame while there is no target, so one that appears late, or replaces a destroyed
    // one, is picked up.
    if (!tag.empty()) target = Engine::GameObject::FindWithTag(tag);
    if (target) return true;
    if (!noTargetReported)
        Engine::Log::Warning("Follower on '" + GetName() + "' has no target" + (tag.empty() ? "" : " and nothing is tagged '" + tag + "'"), this);
    noTargetReported = true;
    return false;
}

void Follower::Update() {
    if (!FindTarget()) return;
    const Engine::Vector3 at = target->transform()->position();
    // With only lockY set, initPos.y 5 and a target at (1, 9, 3), the result is (1, 5, 3).
    const Engine::Vector3 desired{lockX ? initPos.x : at.x, lockY ? initPos.y : at.y, lockZ ? initPos.z : at.z};
    // Must precede HoldToColliders, which starts from the object's current position.
    transform()->SetPosition(desired);
    if (!targetColliders.empty()) HoldToColliders(desired);
}

void Follower::HoldToColliders(const Engine::Vector3& desired) {
    std::vector<Engine::Collider*> colliders;
    for (const auto& c : targetColliders)
        if (Engine::Collider* collider = c.Get()) colliders.push_back(collider);
    if (colliders.size() != targetColliders.size() && !missingColliderReported) {
        Engine::Log::Warning("Follower on '" + GetName() + "' lists colliders that do not exist; they are skipped", this);
        missingColliderReported = true;
    }
    if (colliders.empty()) return;
    Engine::Transform* self = transform();
    if (onSurface) {
        // The first box twice: once to enter it, once more in the loop.
        self->SetPosition(colliders.front()->bounds().ClosestPoint(self->position()));
        // Each clamp works on the previous result, so list order matters and the last box wins.
        // With boxes spanning x 0..10 and 5..20, an x of 2 stays 2 in the first and becomes 5 in
        // the second.
        for (Engine::Collider* collider : colliders) self->SetPosition(collider->bounds().ClosestPoint(self->position()));
        return;
    }
    Engine::Vector3 best = colliders.front()->ClosestPoint(self->position());
    for (Engine::Collider* collider : colliders) {
        const Engine::Vector3 point = collider->ClosestPoint(desired);
        // Strictly closer: the first of equals stays.
        if (Engine::Vector3::Distance(point, desired) < Engine::Vector3::Distance(best, desired)) best = point;
    }
    self->SetPosition(best);
}

}  // namespace Foundation

AERO_TYPE(Foundation::Follower, "Foundation.Follower", Engine::Component) {
    t.Field("target", &Foundation::Follower::target);
    t.Field("tag", &Foundation::Follower::tag);
    t.Field("lockX", &Foundation::Follower::lockX);
    t.Field("lockY", &Foundation::Follower::lockY);
    t.Field("lockZ", &Foundation::Follower::lockZ);
    t.Field("initPos", &Foundation::Follower::initPos);
    t.Field("targetColliders", &Foundation::Follower::targetColliders);
    t.Field("onSurface", &Foundation::Follower::onSurface);
    t.Operation("SetTarget", &Foundation::Follower::SetTarget);
}
