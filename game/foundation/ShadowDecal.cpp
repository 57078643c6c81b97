/*
 * Each Update casts a ray down from just above this object, and Place turns the hit into a pose
 * for the separate shadow object. Awake first detaches that shadow from its old parent, making it
 * a sibling of this object. Both steps need the shadow reference, and Update also needs the
 * aircraft, whose heading decides which way the shadow shifts.
 */
#include "game/foundation/ShadowDecal.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Physics.h"

namespace Foundation {

ShadowDecal::Pose ShadowDecal::Place(bool hit, const Engine::Vector3& point, const Engine::Vector3& normal, float distance,
                                     const Engine::Vector3& aircraftForward, float yaw) {
    Pose pose;
    if (!hit) return pose;
    // Dropping the vertical part keeps the shift level when the aircraft pitches. A hit 20 units
    // below the ray's start moves the shadow 10 units along this heading.
    Engine::Vector3 ahead = Engine::Vector3{aircraftForward.x, 0, aircraftForward.z}.Normalized();
    pose.position = point + ahead * (distance * 0.5f) + Engine::Vector3{0, Lift, 0};
    pose.rotation = Engine::Quaternion::FromToRotation(Engine::Vector3::Up(), normal) * Engine::Quaternion::Euler(0, yaw, 0);
    return pose;
}

void ShadowDecal::Awake() {
    Engine::Transform* shadow = shadowTransform.Get();
    if (shadow == nullptr) return;
    shadow->SetParent(transform()->parent(), false);
    shadow->SetLocalRotation(Engine::Quaternion::Identity());
    shadow->SetLocalPosition(Engine::Vector3::Zero());
}

void ShadowDecal::Update() {
    Engine::Transform* shadow = shadowTransform.Get();
    Engine::Transform* airplane = airplaneTransform.Get();
    if (shadow == nullptr || airplane == nullptr) {
        // Warns on the first failing frame only, as the flag is never reset.
        if (!missingReported)
            Engine::Log::Warning("ShadowDecal on '" + GetName() + "' lacks its shadow or aircraft object; no shadow is cast", this);
        missingReported = true;
        return;
    }
    Engine::RaycastHit hit;
    Engine::Vector3 origin = transform()->position() + Engine::Vector3{0, RayStartHeight, 0};
    // The inverted mask leaves out the vehicle layers, so the aircraft cannot catch its own ray.
    // Starting 1 unit up with length 100, the ray reaches 99 units below this object.
    bool found = Engine::Physics::Raycast(origin, Engine::Vector3::Down(), hit, RayLength, ~vehicleMask.value);
    float yaw = OmbreOrigin.Get() != nullptr ? OmbreOrigin.Get()->eulerAngles().y : 0;
    Pose pose = Place(found, hit.point, hit.normal, hit.distance, airplane->forward(), yaw);
    shadow->SetPositionAndRotation(pose.position, found ? pose.rotation : shadow->rotation());
}

}  // namespace Foundation

AERO_TYPE(Foundation::ShadowDecal, "Foundation.ShadowDecal", Engine::Component) {
    t.Field("shadowTransform", &Foundation::ShadowDecal::shadowTransform);
    t.Field("airplaneTransform", &Foundation::ShadowDecal::airplaneTransform);
    t.Field("OmbreOrigin", &Foundation::ShadowDecal::OmbreOrigin);
    t.Field("vehicleMask", &Foundation::ShadowDecal::vehicleMask);
}
