#pragma once
// Draws the interface's draw lists with GL: images (simple, sliced, tiled, filled), raw images and text.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/GlApi.h"
#include "engine/backend/GlProgram.h"
#include "engine/backend/TextLayout.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/UIDrawItem.h"

namespace Engine {

class FontAtlas;
class GlTextureCache;
class Runtime;

class UiRenderer {
public:
    UiRenderer(Runtime& runtime, GlTextureCache& textures);
    ~UiRenderer();
    bool Init(bool es, std::string& error);

    // Screen canvases over the whole screen (pixels, origin bottom-left).
    void DrawScreen(const std::vector<UICanvasDrawList>& lists, int width, int height);
    // A world canvas seen through a camera (depth tested against the scene).
    void DrawWorld(const UICanvasDrawList& list, const Matrix4x4& viewProjection);
    // Flat or textured quads for effects drawn over a view (lens flares).
    void DrawGlow(Vector2 centre, float radius, const Colour& colour, int width, int height);

    TextLayout::Face FaceFor(const std::string& font, bool bold, bool italic, float size);

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    enum class Mode { Texture = 0, Alpha = 1, Glow = 2 };
    void Begin(const Matrix4x4& projection);
    void Quad(const Vector2 corners[4], const Rect& uv, const Colour& c);
    void QuadUv(const Vector2 p[4], const Vector2 uv[4], const Colour& c);
    void Triangle(const Vector2 p[3], const Vector2 uv[3], const Colour& c);
    void SetTexture(GLuint texture, Mode mode);
    void Flush();
    // Scissors to a masked item's clip rectangle, or switches the scissor off for an unmasked one.
    void Clip(const UIDrawItem& item);
    void Unclip();
    void DrawItem(const UIDrawItem& item);
    void DrawImage(const UIDrawItem& item);
    void DrawText(const UIDrawItem& item);
    GLuint AtlasTexture(const FontAtlas* atlas);
    std::shared_ptr<const std::string> FontBytes(const std::string& path);
    std::string DefaultFontFile(bool bold, bool italic) const;

    Runtime& runtime;
    GlTextureCache& textures;
    GlProgram program;
    GLuint vao = 0, vbo = 0;
    std::vector<Vertex> vertices;
    GLuint boundTexture = 0;
    Mode boundMode = Mode::Texture;
    Matrix4x4 currentTransform = Matrix4x4::Identity();
    bool scissoring = false;
    Rect scissor;
    std::map<std::string, std::shared_ptr<const std::string>> fontFiles;  // null when missing
    std::map<std::string, std::unique_ptr<FontAtlas>> atlases;          // by file and baked size
};

}  // namespace Engine
