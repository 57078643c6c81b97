#pragma once
// The OpenGL renderer: the sun's shadow map, then per camera the sky, lit meshes with fog, decals, particles,
// trails and flares, then the interface, all into an offscreen frame that is shown on the window and can be read back for
// screenshots.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/GlApi.h"
#include "engine/backend/GlProgram.h"
#include "engine/backend/GlTextureCache.h"
#include "engine/backend/UiRenderer.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"

namespace Engine {

class Light;
class MeshRenderer;
class Runtime;
struct RenderView;
struct StaticBatchDraw;

class GlRenderer : public RenderBackend {
public:
    explicit GlRenderer(Runtime& runtime);
    ~GlRenderer() override;

    // Needs a current context; `es` when it is OpenGL ES.
    bool Init(bool es, std::string& error);
    void Render(const RenderFrame& frame) override;
    // Copies the last frame to the window's framebuffer (size in pixels).
    void Blit(int windowWidth, int windowHeight);
    // RGBA rows, top row first; false before the first frame.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    GlTextureCache& textures() { return textureCache; }
    int frameWidth() const { return width; }
    int frameHeight() const { return height; }

private:
    struct GpuMesh {
        Ref<Mesh> mesh;
        uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    // A renderer on its own, or the members of a static batch a view keeps.
    struct DrawCall {
        MeshRenderer* renderer;
        const StaticBatchDraw* batch;
        float distance;
    };
    // The shadow map covers a square this many metres across around the main camera, with this many texels a side.
    static constexpr float ShadowArea = 200;
    static constexpr int ShadowMapSize = 1024;
    // Point and spot lights that light a frame, nearest the camera first.
    static constexpr int MaxLights = 4;

    void EnsureFrame(int w, int h);
    GpuMesh* Upload(Mesh* mesh);
    bool InitShadows(std::string& error);
    void DrawShadowMap(const RenderFrame& frame);
    void ChooseLights(const RenderFrame& frame);
    void DrawSky(const RenderView& view, const RenderFrame& frame);
    void DrawMeshes(const RenderView& view, const RenderFrame& frame);
    void DrawDecals(const RenderView& view);
    void DrawEffects(const RenderView& view);
    void DrawFlares(const RenderView& view);
    void PurgeDeadMeshes();

    Runtime& runtime;
    GlTextureCache textureCache;
    UiRenderer ui;
    GlProgram lit, sky, effect, shadow;
    GLuint shadowFbo = 0, shadowMap = 0;
    // World to shadow-map texture coordinates and depth, when this frame has a shadow.
    Matrix4x4 shadowMatrix = Matrix4x4::Identity();
    bool shadowed = false;
    std::vector<Light*> frameLights;
    GLuint skyVao = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint fbo = 0, colourBuffer = 0, depthBuffer = 0;
    int width = 0, height = 0;
    bool rendered = false;
    std::map<const Mesh*, GpuMesh> meshes;
    int purgeCountdown = 0;
};

}  // namespace Engine
