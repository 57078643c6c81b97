/*
 * Converts between world points, viewport fractions and screen pixels, and builds the view and
 * projection matrices. Results are computed on demand from the transform, the fields and the
 * screen size, so nothing needs refreshing after a change. Viewport and screen points carry the
 * distance in front of the camera as z, which lets a point be converted there and back.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_ENUM(CameraClearFlags, {{"Skybox", 0}, {"SolidColour", 1}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}});

AERO_TYPE(Engine::Camera, "Engine.Camera", Engine::Component) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColour", &Camera::backgroundColour);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("layerCullDistances", &Camera::layerCullDistances);
    t.Field("layerCullSpherical", &Camera::layerCullSpherical);
    t.Field("rect", &Camera::rect);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
}

Camera::~Camera() {
    if (system != nullptr) system->Remove(this);
}

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Current();
    return rs != nullptr ? rs->MainCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* rs = RenderSystem::Current();
    std::vector<Camera*> found;
    if (rs == nullptr) return found;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled()) found.push_back(c);
    return found;
}

// A layer distance can only shorten the view: with a far plane of 1000, 200 stays 200, while 0, a
// negative value or 1500 gives 1000.
float Camera::CullDistanceOf(int layer) const {
    if (layer < 0 || layer >= 32) return farClipPlane;
    float d = layerCullDistances[static_cast<size_t>(layer)];
    return d > 0 && d < farClipPlane ? d : farClipPlane;
}

// rect is in fractions of the screen: x 0.5 and width 0.5 on 1280 pixels give 640 and 640. Without
// a runtime a 1280 by 720 screen is assumed.
Rect Camera::pixelRect() const {
    Runtime* rt = system != nullptr ? &system->runtime() : Runtime::Current();
    float w = rt != nullptr ? static_cast<float>(rt->device().ScreenWidth()) : 1280.0f;
    float h = rt != nullptr ? static_cast<float>(rt->device().ScreenHeight()) : 720.0f;
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the height: 5 at aspect 1.6 spans 16 by 10 units.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 clip = projectionMatrix() * (worldToCameraMatrix() * Vector4{world.x, world.y, world.z, 1});
    // Distance along the view direction, not clip depth. It is negative behind the camera, where a
    // perspective x and y come out mirrored, so callers need its sign to tell whether the point is
    // in view.
    float depthInFront = Vector3::Dot(world - transform()->position(), transform()->forward());
    // A point on the camera's own plane has no finite perspective projection, so the centre stands
    // in for a division by almost zero.
    if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, depthInFront};
    return {(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f, depthInFront};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, viewport.z};
    } else {
        // t is half the view height at distance 1. With a field of 90 degrees, aspect 1.6 and z of
        // 10, the right edge lies 1 * 1 * 1.6 * 10 = 16 units from the centre.
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        local = {nx * t * aspect() * viewport.z, ny * t * viewport.z, viewport.z};
    }
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

// The origin lies on the near plane, not at the camera. Taking two depths at the same pixel works
// for both projections; orthographic rays come out parallel to the view direction.
void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const {
    origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, farClipPlane});
    direction = (farPoint - origin).Normalized();
}

void Camera::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void Camera::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

// Clearing system keeps the destructor from calling Remove again.
void Camera::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
