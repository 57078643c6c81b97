/*
 * Declares the pose and hierarchy node of a scene object. Only the local position, rotation and
 * scale are stored; world values are worked out through the parent chain when asked for, so their
 * cost grows with depth. Changes go through the setters, which keep the change stamp in step with
 * the pose. The direction and Euler helpers are thin conversions over the rotation getters and
 * setters.
 */
#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

// The axes a move or turn is measured along: the object's own or the world's.
enum class Space { Self, World };

class Transform : public Component {
public:
    bool IsBehaviour() const override { return false; }

    // Hierarchy.
    Transform* parent() const { return parentTransform; }
    // A null parent makes the object a root of its scene. With keepWorld the local pose is
    // recomputed so that the object stays in place.
    void SetParent(Transform* parent, bool keepWorld = true);
    // This is the live list: reparenting or reordering a child during a loop over it invalidates
    // the iterators, so loop over a copy for that.
    const std::vector<Transform*>& Children() const { return children; }
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root() const;
    // A direct child by name, inactive children included.
    Transform* Find(const std::string& name) const;
    bool IsChildOf(const Transform* other) const;

    // Local pose.
    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(const Vector3& value);
    Quaternion localRotation() const { return localRot; }
    void SetLocalRotation(const Quaternion& value);
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(const Vector3& value);
    // Derived from the quaternion on each call, so the angles read may differ from those set while
    // meaning the same rotation.
    Vector3 localEulerAngles() const { return localRot.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    void SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }
    // Replaces the whole rotation with the one that takes the world up axis to the given
    // direction; any earlier turn about that axis is lost.
    void SetUp(const Vector3& up) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }
    void SetRight(const Vector3& right) { SetRotation(Quaternion::FromToRotation(Vector3::Right(), right)); }

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& euler, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::Up());

    // Points take position, rotation and scale; directions take rotation only; vectors take
    // rotation and scale but no position.
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Increases on every real change of this transform or an ancestor's; bodies resync on it.
    uint64_t ChangeStamp() const;

private:
    // These can reach the links and the stamp directly, so they must keep both sides of a link in
    // agreement too.
    friend class GameObject;
    friend class ObjectLifecycle;
    friend class Scene;
    void Touch();
    void DetachFromParent();

    // A plain pointer that owns nothing. It must match the parent's child list: a transform is in
    // the list of the parent it points to.
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    Vector3 localPos;
    Quaternion localRot;
    Vector3 localScl = Vector3::One();
    // Zero until the first change; the shared counter hands out values from 1.
    uint64_t stamp = 0;
};

}  // namespace Engine
