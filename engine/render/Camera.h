#pragma once
// A view into the scene: projection, clearing, layer mask and per-layer cull distances.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Colour.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace Engine {

class RenderSystem;

enum class CameraClearFlags { Skybox, SolidColour, Depth, Nothing };

class Camera : public Component {
public:
    ~Camera() override;
    bool IsBehaviour() const override { return false; }

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Colour backgroundColour{0.19f, 0.3f, 0.47f, 1};
    LayerMask cullingMask{-1};
    // Per layer: objects farther than this are not drawn; 0 uses the far plane.
    std::array<float, 32> layerCullDistances{};
    // Distances measured from the camera position instead of along the view direction.
    bool layerCullSpherical = false;
    // Normalised viewport on the screen.
    Rect rect{0, 0, 1, 1};
    bool orthographic = false;
    float orthographicSize = 5;

    // The first enabled camera tagged "MainCamera"; found again once it is destroyed or disabled.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    // The distance that applies to a layer (the far plane when unset or farther).
    float CullDistanceOf(int layer) const;
    // How far a point is for the layer distances: from the camera position when culling spherically,
    // else along the view direction (position and direction taken once for many points).
    float CullMeasure(const Vector3& point, const Vector3& from, const Vector3& forward) const {
        return layerCullSpherical ? Vector3::Distance(point, from) : Vector3::Dot(point - from, forward);
    }
    void SetLayerCullDistances(const std::array<float, 32>& distances) { layerCullDistances = distances; }

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // GL eye space (the renderer's conversion of the engine frame).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // Screen pixels (origin bottom-left); z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // A ray from the camera through a screen point: origin on the near plane, unit direction.
    void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RenderSystem* system = nullptr;
};

}  // namespace Engine
