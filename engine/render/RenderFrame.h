#pragma once
// One frame as the culling pass leaves it: the views in depth order with what each of them sees.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Camera;
class Decal;
class Light;
class LensFlare;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class StaticBatch;
class TrailRenderer;

struct StaticBatchDraw {
    StaticBatch* batch = nullptr;
    // Index ranges (first, count) of the members the view keeps, in index order, adjacent ones joined.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

struct FlareDraw {
    LensFlare* flare = nullptr;
    // Where its source shows: pixels, and depth along the view (drawn only in front, inside the view).
    Vector3 screen;
    // Its brightness times how clear the line from the camera to its source is.
    float brightness = 0;
};

struct RenderView {
    Camera* camera = nullptr;
    Vector3 position;
    Matrix4x4 view;
    Matrix4x4 projection;
    Rect pixelRect;
    std::vector<MeshRenderer*> renderers;
    std::vector<StaticBatchDraw> batches;
    std::vector<Decal*> decals;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;
    std::vector<FlareDraw> flares;
};

struct RenderFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    const RenderSettings* settings = nullptr;
    Light* sun = nullptr;
    Light* moon = nullptr;
    std::vector<RenderView> views;
};

}  // namespace Engine
