#pragma once
// The OpenGL renderer: sky, lit meshes with fog, particles, trails and flares per camera, then the interface,
// all into an offscreen frame that is shown on the window and can be read back for screenshots.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/GlApi.h"
#include "engine/backend/GlProgram.h"
#include "engine/backend/GlTextureCache.h"
#include "engine/backend/UiRenderer.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"

namespace Engine {

class MeshRenderer;
class Runtime;
struct RenderView;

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
    struct DrawCall {
        MeshRenderer* renderer;
        float distance;
    };
    void EnsureFrame(int w, int h);
    GpuMesh* Upload(Mesh* mesh);
    void DrawSky(const RenderView& view, const RenderFrame& frame);
    void DrawMeshes(const RenderView& view, const RenderFrame& frame);
    void DrawEffects(const RenderView& view);
    void DrawFlares(const RenderView& view);
    void PurgeDeadMeshes();

    Runtime& runtime;
    GlTextureCache textureCache;
    UiRenderer ui;
    GlProgram lit, sky, effect;
    GLuint skyVao = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint fbo = 0, colourBuffer = 0, depthBuffer = 0;
    int width = 0, height = 0;
    bool rendered = false;
    std::map<const Mesh*, GpuMesh> meshes;
    int purgeCountdown = 0;
};

}  // namespace Engine
