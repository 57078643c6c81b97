/*
 * Keeps a tree of local poses and derives world poses from it on demand. Nothing in world space is
 * cached: each world getter recurses through the parents, and each world setter converts its value
 * into the parent's space and hands it to the matching local setter. The local setters reject
 * non-finite values, ignore unchanged ones and stamp the rest, so that users can detect movement
 * by comparing stamps. Reparenting edits the child lists or the scene's root list, rebuilds the
 * local pose if the world pose is to be kept, then reports the change to the runtime.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {
// One counter serves all transforms, so stamps from different objects can be compared. With a
// child at 5 and its parent at 3, moving the parent gives it 6 and the child's ChangeStamp goes
// from 5 to 6. Separate counters would give the parent 4, hidden behind the child's 5.
std::atomic<uint64_t> stampCounter{0};

Vector3 MulScale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// A zero scale has no inverse; answering 0 collapses that axis instead of spreading infinities or
// NaN through the inverse transforms.
float SafeInv(float v) { return v == 0 ? 0 : 1 / v; }
Vector3 DivScale(const Vector3& v, const Vector3& s) { return {v.x * SafeInv(s.x), v.y * SafeInv(s.y), v.z * SafeInv(s.z)}; }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

void Transform::Touch() { stamp = ++stampCounter; }

uint64_t Transform::ChangeStamp() const {
    uint64_t s = stamp;
    for (const Transform* t = parentTransform; t != nullptr; t = t->parentTransform) s = std::max(s, t->stamp);
    return s;
}

Transform* Transform::GetChild(int index) const {
    // The range is checked before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds", this);
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parentTransform != nullptr) {
        auto& kids = parentTransform->children;
        return static_cast<int>(std::find(kids.begin(), kids.end(), this) - kids.begin());
    }
    // An object without a parent is ordered among its scene's roots, and counts as index 0 when it
    // has no scene.
    Scene* scene = gameObject()->scene();
    if (scene == nullptr) return 0;
    auto& roots = scene->roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the index is the final position. In [A, B, C, D], moving A
        // to 2 leaves [B, C, D] and then gives [B, C, A, D]; an index of 9 becomes 3, the end. No
        // stamp is taken, since the pose stays the same.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, item);
    };
    if (parentTransform != nullptr) move(parentTransform->children, this);
    else if (Scene* scene = gameObject()->scene()) move(scene->roots, gameObject());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform != nullptr) t = t->parentTransform;
    return const_cast<Transform*>(t);
}

// Walks one path segment per pass: "Arm/Hand" first looks for "Arm" among the direct children,
// then for "Hand" among the children of that match. The first living child of that name wins and
// there is no backtracking to a later namesake. A segment without a match ends the walk with null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current != nullptr && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->children)
            if (child->IsAlive() && child->gameObject()->GetName() == part) {
                next = child;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which SetParent relies on to refuse both itself and its
// descendants as the new parent. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

// Cuts both sides of the link but adds nothing to the scene's roots and takes no stamp; that is
// left to the caller.
void Transform::DetachFromParent() {
    if (parentTransform == nullptr) return;
    std::erase(parentTransform->children, this);
    parentTransform = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parentTransform) return;
    if (newParent != nullptr && newParent->IsChildOf(this)) {
        Log::Error("Cannot make an object a child of itself or of its own descendant", this);
        return;
    }
    GameObject* go = gameObject();
    // The active state and world pose depend on the current ancestors, so they must be read before
    // the links change.
    bool wasActive = go->activeInHierarchy();
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* scene = go->scene();
    if (parentTransform != nullptr) DetachFromParent();
    else if (scene != nullptr) std::erase(scene->roots, go);
    parentTransform = newParent;
    if (newParent != nullptr) {
        newParent->children.push_back(this);
        Scene* target = newParent->gameObject()->scene();
        // Joining a parent in another scene takes the object along.
        if (target != scene) {
            if (Runtime* rt = Runtime::Current()) rt->MoveToScene(go, target);
        }
    } else if (scene != nullptr) {
        scene->roots.push_back(go);
    }
    // Solves for the local pose that gives the saved world pose under the new parent. With a
    // parent at (10, 0, 0), unrotated and at scale 2, a child at world (14, 0, 0) with scale 1
    // gets local position (2, 0, 0) and scale 0.5. Without keepWorld the local values stay and the
    // object moves with its new parent.
    if (keepWorld) {
        if (newParent != nullptr) {
            localPos = newParent->InverseTransformPoint(worldPos);
            localRot = newParent->rotation().Inverse() * worldRot;
            localScl = DivScale(worldScale, newParent->lossyScale());
        } else {
            localPos = worldPos;
            localRot = worldRot;
            localScl = worldScale;
        }
    }
    Touch();
    // Comes last, when the new links are in place, so the earlier active state can be compared
    // with the one under the new parent.
    if (Runtime* rt = Runtime::Current()) rt->OnActiveChanged(go, wasActive);
}

void Transform::SetLocalPosition(const Vector3& value) {
    if (!Finite(value)) {
        Log::Error("Invalid position (not a finite number) rejected", this);
        return;
    }
    // Writing the same value again takes no stamp, so whoever watches ChangeStamp does no needless
    // work.
    if (value.x == localPos.x && value.y == localPos.y && value.z == localPos.z) return;
    localPos = value;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    if (!Finite(value)) {
        Log::Error("Invalid rotation (not a finite number) rejected", this);
        return;
    }
    // Normalised before the comparison, so a scaled copy of the current rotation counts as no
    // change.
    Quaternion q = value.Normalized();
    if (q.x == localRot.x && q.y == localRot.y && q.z == localRot.z && q.w == localRot.w) return;
    localRot = q;
    Touch();
}

void Transform::SetLocalScale(const Vector3& value) {
    if (!Finite(value)) {
        Log::Error("Invalid scale (not a finite number) rejected", this);
        return;
    }
    if (value.x == localScl.x && value.y == localScl.y && value.z == localScl.z) return;
    localScl = value;
    Touch();
}

Vector3 Transform::position() const { return parentTransform != nullptr ? parentTransform->TransformPoint(localPos) : localPos; }

void Transform::SetPosition(const Vector3& value) {
    // Checked here as well as in the local setter, before the value goes through the parent's
    // inverse.
    if (!Finite(value)) {
        Log::Error("Invalid position (not a finite number) rejected", this);
        return;
    }
    SetLocalPosition(parentTransform != nullptr ? parentTransform->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const { return parentTransform != nullptr ? parentTransform->rotation() * localRot : localRot; }

void Transform::SetRotation(const Quaternion& value) {
    if (!Finite(value)) {
        Log::Error("Invalid rotation (not a finite number) rejected", this);
        return;
    }
    SetLocalRotation(parentTransform != nullptr ? parentTransform->rotation().Inverse() * value : value);
}

// Multiplies scales per axis up the chain and leaves rotations out, so under a rotated parent with
// uneven scale it only approximates the true shape.
Vector3 Transform::lossyScale() const { return parentTransform != nullptr ? MulScale(parentTransform->lossyScale(), localScl) : localScl; }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // Self turns the delta by the world rotation but does not scale it, so a step of 1 covers one
    // world unit even on a scaled object.
    if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(delta));
    else SetPosition(position() + delta);
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes; on the left, as in the world
    // case, about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRot * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) SetLocalRotation(localRot * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the pivot, then the object itself by the same amount. A half turn
    // about the up axis through (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Compares squared lengths, so targets nearer than about 1e-6 units give no usable direction
    // and the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target != nullptr) LookAt(target->position(), worldUp);
}

// Applies scale, rotation and offset in that order, then lets the parent do the same. With local
// position (1, 0, 0), scale 2 and no rotation, (3, 0, 0) becomes (7, 0, 0) in the parent's space.
Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 local = localPos + localRot * MulScale(localScl, p);
    return parentTransform != nullptr ? parentTransform->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root downwards, with the steps reversed: (7, 0, 0) less the
// offset 1, divided by 2, is (3, 0, 0) again. An axis of zero scale comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 inParent = parentTransform != nullptr ? parentTransform->InverseTransformPoint(p) : p;
    return DivScale(localRot.Inverse() * (inParent - localPos), localScl);
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return rotation().Inverse() * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = localRot * MulScale(localScl, v);
    return parentTransform != nullptr ? parentTransform->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 inParent = parentTransform != nullptr ? parentTransform->InverseTransformVector(v) : v;
    return DivScale(localRot.Inverse() * inParent, localScl);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
    return parentTransform != nullptr ? parentTransform->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

}  // namespace Engine
