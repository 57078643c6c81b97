// Built only with SDL2 and GL (the window backend).
#if AERODROME_HAVE_SDL
#include "engine/backend/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backend/FontAtlas.h"
#include "engine/backend/GlTextureCache.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// The three locations must match the attribute indices that Init sets up for Vertex.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// uMode holds the value of the Mode enum. Mode 1 takes coverage from the red channel of a font
// atlas, and the last branch tints a texture. Mode 2 fades with the distance d of vUv from zero,
// scaling alpha by (1 - d) squared: a quarter at d = 0.5 and nothing from d = 1 outwards.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColour;
void main() {
    if (uMode == 1) {
        fragColour = vec4(vColour.rgb, vColour.a * texture(uTexture, vUv).r);
    } else if (uMode == 2) {
        float d = length(vUv);
        fragColour = vec4(vColour.rgb, vColour.a * clamp(1.0 - d, 0.0, 1.0) * clamp(1.0 - d, 0.0, 1.0));
    } else {
        fragColour = vColour * texture(uTexture, vUv);
    }
}
)";

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// Maps unit-square coordinates onto the item, u along the bottom edge and v along the left one, so
// rotated items need no arithmetic of their own. The top-right corner is not read, as the other
// three fix the shape.
Vector2 At(const Vector2 c[4], float u, float v) {
    // Corners: bottom-left, top-left, top-right, bottom-right.
    return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v;
}

// Where a ray from `centre` (unit-square coordinates) at `angle` degrees leaves the square.
Vector2 OnSquare(Vector2 centre, float angle) {
    float dx = std::cos(angle * Mathf::Deg2Rad), dy = std::sin(angle * Mathf::Deg2Rad);
    // Each axis gives the distance to the side the ray heads for, and the nearer one wins. An axis
    // the ray hardly moves along is skipped, to avoid dividing by almost zero. From (0.5, 0.5) at
    // 45 degrees both distances are about 0.707, so the ray ends in the corner (1, 1).
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - centre.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -centre.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - centre.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -centre.y / dy);
    // Rounding can overshoot the side slightly; clamping keeps positions and texture coordinates
    // within the image.
    return {std::clamp(centre.x + dx * t, 0.0f, 1.0f), std::clamp(centre.y + dy * t, 0.0f, 1.0f)};
}

}  // namespace

// Both references are kept, so the runtime and the texture cache must outlive the renderer.
UiRenderer::UiRenderer(Runtime& rt, GlTextureCache& t) : runtime(rt), textures(t) {}

// Deletes GL objects, so the context that made them must still be current. Atlas entries can be
// null, because FaceFor stores failed ones too.
UiRenderer::~UiRenderer() {
    for (auto& [key, atlas] : atlases)
        if (atlas && atlas->texture != 0) glDeleteTextures(1, &atlas->texture);
    if (vbo != 0) glDeleteBuffers(1, &vbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
}

// Must succeed before anything is drawn. If the program fails to build, vao and vbo are still 0
// and the destructor skips them.
bool UiRenderer::Init(bool es, std::string& error) {
    if (!program.Build("ui", kVertex, kFragment, es, error)) return false;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    // A Vertex is nine floats: position from 0, texture coordinates from 3, colour from 5. Each of
    // these calls stores the buffer bound at that moment in the vertex array, so vbo has to be
    // bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// ---- batching ----

void UiRenderer::Begin(const Matrix4x4& transform) {
    // Vertices still queued are dropped here, not drawn, which is why each Draw method that calls
    // Begin ends its batch with Flush.
    vertices.clear();
    currentTransform = transform;
    // Forces the first SetTexture of the batch to bind and to send uMode, since other GL code may
    // have changed the binding in the meantime.
    boundTexture = 0;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uTransform"), 1, GL_FALSE, transform.m);
    glUniform1i(program.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    // A vertex array does not record the GL_ARRAY_BUFFER binding itself, and glBufferData in Flush
    // needs it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

void UiRenderer::SetTexture(GLuint texture, Mode mode) {
    // Items without a texture go through the same shader, which then samples the cache's white
    // texture.
    if (texture == 0) texture = textures.White();
    if (texture == boundTexture && mode == boundMode) return;
    // The queue holds vertices for one texture and mode at a time, so it is drawn before either
    // changes here.
    Flush();
    boundTexture = texture;
    boundMode = mode;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(program.Uniform("uMode"), static_cast<int>(mode));
}

// Uploads the queue and draws it in one call. It uses whatever transform, texture and scissor are
// set at that moment, so code that changes one of these has to flush beforehand.
void UiRenderer::Flush() {
    if (vertices.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    vertices.clear();
}

void UiRenderer::Triangle(const Vector2 p[3], const Vector2 uv[3], const Colour& c) {
    for (int i = 0; i < 3; ++i) vertices.push_back({p[i].x, p[i].y, 0, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
}

// The corners go round the edge from the bottom-left, and both triangles share the diagonal from
// p[0] to p[2]. Corners in another order would give a folded quad.
void UiRenderer::QuadUv(const Vector2 p[4], const Vector2 uv[4], const Colour& c) {
    const Vector2 a[3] = {p[0], p[1], p[2]}, ua[3] = {uv[0], uv[1], uv[2]};
    const Vector2 b[3] = {p[0], p[2], p[3]}, ub[3] = {uv[0], uv[2], uv[3]};
    Triangle(a, ua, c);
    Triangle(b, ub, c);
}

// The low v of the rectangle goes to the bottom corners and the high v to the top ones.
void UiRenderer::Quad(const Vector2 corners[4], const Rect& uv, const Colour& c) {
    const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    QuadUv(corners, uvs, c);
}

// ---- frame ----

void UiRenderer::DrawScreen(const std::vector<UICanvasDrawList>& lists, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: a source alpha of 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    // One unit is one pixel with y up from the bottom, the same origin glScissor uses, so clip
    // rectangles need no flipping.
    Begin(Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    for (const UICanvasDrawList& list : lists) {
        if (list.renderMode == Canvas::RenderMode::WorldSpace) continue;
        // There is no depth test, so list order is paint order and later items cover earlier ones.
        // Batching keeps that order, as it only joins neighbours.
        for (const UIDrawItem& item : list.items) {
            Clip(item);
            DrawItem(item);
        }
    }
    Flush();
    // Leaves the scissor off, so that it does not cut whatever is drawn next.
    Unclip();
}

void UiRenderer::Clip(const UIDrawItem& item) {
    if (!item.clipped) {
        Unclip();
        return;
    }
    const Rect& r = item.clipRect;
    // Neighbouring items under the same mask stay in one batch. Exact comparison is enough,
    // because a tiny difference costs no more than an extra flush.
    if (scissoring && r.x == scissor.x && r.y == scissor.y && r.width == scissor.width && r.height == scissor.height) return;
    // What is queued belongs to the previous clip state and must be drawn under it.
    Flush();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)), static_cast<GLsizei>(std::ceil(r.width)),
              static_cast<GLsizei>(std::ceil(r.height)));
    scissoring = true;
    scissor = r;
}

void UiRenderer::Unclip() {
    if (!scissoring) return;
    // Masked items still in the queue have to be drawn while the scissor is on.
    Flush();
    glDisable(GL_SCISSOR_TEST);
    scissoring = false;
}

void UiRenderer::DrawWorld(const UICanvasDrawList& list, const Matrix4x4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    // Scene geometry in front hides the canvas, but the canvas writes no depth. Its items share a
    // plane, so they layer by list order instead of fighting over equal depths.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Item corners are in canvas space; worldMatrix takes them into the world and viewProjection
    // on to clip space. The viewport stays as the caller set it.
    Begin(viewProjection * list.worldMatrix);
    for (const UIDrawItem& item : list.items) DrawItem(item);
    Flush();
    // glClear and later draws obey this mask too, so leaving it off would stop depth from being
    // cleared or written.
    glDepthMask(GL_TRUE);
}

void UiRenderer::DrawGlow(Vector2 centre, float radius, const Colour& colour, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Additive: the glow can brighten what is behind it but not darken it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glViewport(0, 0, width, height);
    Begin(Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    SetTexture(0, Mode::Glow);
    Vector2 p[4] = {centre + Vector2{-radius, -radius}, centre + Vector2{-radius, radius}, centre + Vector2{radius, radius},
                    centre + Vector2{radius, -radius}};
    // Texture coordinates run from -1 to 1, so their length is 0 at the centre and 1 at the
    // radius, where the shader's fade reaches zero. The corners of the quad therefore stay empty.
    Quad(p, Rect(-1, -1, 2, 2), colour);
    Flush();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::DrawItem(const UIDrawItem& item) {
    // A fully transparent image is skipped here. Text goes on, because its colour comes from each
    // run and DrawText tests it per quad.
    if (item.colour.a <= 0 && item.kind != UIDrawItem::Kind::Text) return;
    if (item.kind == UIDrawItem::Kind::Text) DrawText(item);
    else DrawImage(item);
}

void UiRenderer::DrawImage(const UIDrawItem& item) {
    GLuint texture = textures.Get(item.texture);
    SetTexture(texture, Mode::Texture);
    const Rect& uv = item.uv;
    Vector2 c[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
    // Measured along the edges, so the sizes also hold for a rotated image.
    float width = (c[3] - c[0]).Magnitude(), height = (c[1] - c[0]).Magnitude();
    Vector2 texSize;
    // Guards the divisions by texture size below. When it is false, aspect fitting is skipped, and
    // sliced and tiled images use coordinates that need no size.
    bool sized = texture != 0 && textures.Size(item.texture, texSize) && texSize.x > 0 && texSize.y > 0;

    // Fitting the sprite's aspect inside the rectangle, centred.
    if (item.preserveAspect && sized && width > 0 && height > 0 && item.imageType != Image::Type::Sliced) {
        // Aspect of the part that uv shows: half the width of a 200 by 100 texture gives 1. In a
        // 300 by 100 rectangle w is then 1/3, and the image runs from u = 1/3 to 2/3.
        float aspect = (texSize.x * uv.width) / (texSize.y * uv.height);
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (width / height > aspect) {
            float w = height * aspect / width;
            u0 = 0.5f - w * 0.5f;
            u1 = 0.5f + w * 0.5f;
        } else {
            float h = width / aspect / height;
            v0 = 0.5f - h * 0.5f;
            v1 = 0.5f + h * 0.5f;
        }
        Vector2 fitted[4] = {At(c, u0, v0), At(c, u0, v1), At(c, u1, v1), At(c, u1, v0)};
        // The new corners are finished before c is overwritten, because At reads c for each of
        // them.
        std::copy(fitted, fitted + 4, c);
        width = (c[3] - c[0]).Magnitude();
        height = (c[1] - c[0]).Magnitude();
    }

    // Maps a place within the image, 0 to 1, to the part of the texture that uv selects.
    auto uvAt = [&](float u, float v) { return Vector2{uv.x + uv.width * u, uv.y + uv.height * v}; };
    switch (item.imageType) {
        case Image::Type::Sliced: {
            // Border: left, bottom, right, top in canvas units (sprite pixels).
            float bx[4] = {item.border.x, item.border.y, item.border.z, item.border.w};
            float px[4];
            for (int i = 0; i < 4; ++i) px[i] = bx[i] * item.scaleFactor;
            // Borders that do not fit together shrink in proportion, so they meet instead of
            // crossing: left 30 and right 30 in a width of 40 get sx = 2/3 and take 20 each.
            float sx = px[0] + px[2] > width && width > 0 ? width / (px[0] + px[2]) : 1;
            float sy = px[1] + px[3] > height && height > 0 ? height / (px[1] + px[3]) : 1;
            // qu and qv are the grid lines on the rectangle, tu and tv the same lines in the
            // sprite. Borders of 10 in a width of 100 put lines at 0, 0.1, 0.9 and 1, so the
            // borders keep their size and the middle stretches.
            float qu[4] = {0, width > 0 ? px[0] * sx / width : 0, width > 0 ? 1 - px[2] * sx / width : 1, 1};
            float qv[4] = {0, height > 0 ? px[1] * sy / height : 0, height > 0 ? 1 - px[3] * sy / height : 1, 1};
            // Uses the unscaled border, as the texture is measured in sprite pixels. Without a
            // texture size the lines are 0, 0, 1, 1 and the middle cell takes the whole image.
            float tu[4] = {0, sized ? bx[0] / (texSize.x * uv.width) : 0, sized ? 1 - bx[2] / (texSize.x * uv.width) : 1, 1};
            float tv[4] = {0, sized ? bx[1] / (texSize.y * uv.height) : 0, sized ? 1 - bx[3] / (texSize.y * uv.height) : 1, 1};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    Vector2 p[4] = {At(c, qu[i], qv[j]), At(c, qu[i], qv[j + 1]), At(c, qu[i + 1], qv[j + 1]), At(c, qu[i + 1], qv[j])};
                    Vector2 t[4] = {uvAt(tu[i], tv[j]), uvAt(tu[i], tv[j + 1]), uvAt(tu[i + 1], tv[j + 1]), uvAt(tu[i + 1], tv[j])};
                    QuadUv(p, t, item.colour);
                }
            return;
        }
        case Image::Type::Tiled: {
            Rect tiled = uv;
            if (sized) {
                // With the whole texture shown at scale 1, a 64 pixel texture in a width of 256
                // gets a width of 4, and so four repeats where the wrap mode repeats.
                tiled.width = uv.width * width / (texSize.x * item.scaleFactor);
                tiled.height = uv.height * height / (texSize.y * item.scaleFactor);
            }
            Quad(c, tiled, item.colour);
            return;
        }
        case Image::Type::Filled: {
            float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
            if (fill <= 0) return;
            if (item.fillMethod == Image::FillMethod::Horizontal || item.fillMethod == Image::FillMethod::Vertical) {
                bool horizontal = item.fillMethod == Image::FillMethod::Horizontal;
                // A fill of 0.25 from origin 1 gives 0.75 to 1, the right or top quarter;
                // otherwise it is 0 to 0.25. Position and texture are cut alike, so the picture is
                // uncovered rather than squeezed.
                float a = item.fillOrigin == 1 ? 1 - fill : 0, b = item.fillOrigin == 1 ? 1 : fill;
                float u0 = horizontal ? a : 0, u1 = horizontal ? b : 1, v0 = horizontal ? 0 : a, v1 = horizontal ? 1 : b;
                Vector2 p[4] = {At(c, u0, v0), At(c, u0, v1), At(c, u1, v1), At(c, u1, v0)};
                Vector2 t[4] = {uvAt(u0, v0), uvAt(u0, v1), uvAt(u1, v1), uvAt(u1, v0)};
                QuadUv(p, t, item.colour);
                return;
            }
            // Radial fills: a centre, a start direction and a sweep (clockwise is decreasing angle, y up).
            Vector2 centre{0.5f, 0.5f};
            float start = 0, span = 360;
            // Keeps the index inside the four-entry tables for any origin value.
            int o = item.fillOrigin & 3;
            if (item.fillMethod == Image::FillMethod::Radial360) {
                const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
                start = starts[o];
            } else if (item.fillMethod == Image::FillMethod::Radial180) {
                const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
                // Swept clockwise over the full span, each start covers the square: from the
                // bottom centre, 180 down to 0 passes over all of it.
                const float starts[4] = {180, 90, 0, -90};
                centre = centres[o];
                start = starts[o];
                span = 180;
            } else {
                const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom-left, clockwise
                const float starts[4] = {90, 0, -90, 180};
                centre = centres[o];
                start = starts[o];
                span = 90;
            }
            float sweep = span * fill;
            float from = start, to = item.fillClockwise ? start - sweep : start + sweep;
            if (!item.fillClockwise && span < 360) {
                // Counter-clockwise partial fills run from the other end of the arc.
                from = start - span;
                // With start 90, span 90 and fill 0.5 the arc is 0 to 45; going up from the start
                // would give 90 to 135, outside the square.
                to = from + sweep;
            }
            // The arc is also cut at the square's corners that lie inside it. Each piece then ends
            // on a single side, and one triangle from the centre fills it exactly.
            std::vector<float> angles = {from, to};
            float lo = std::min(from, to), hi = std::max(from, to);
            const Vector2 square[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const Vector2& corner : square) {
                Vector2 d = corner - centre;
                // A corner that is itself the centre has no direction.
                if (d.SqrMagnitude() < 1e-8f) continue;
                float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
                // atan2 stays within -180 to 180, but an arc can run from -90 to -450, so a corner
                // at 45 must also be tried as -315. The strict comparisons leave out corners that
                // fall on an end of the arc.
                for (float k = -720; k <= 720; k += 360)
                    if (a + k > lo && a + k < hi) angles.push_back(a + k);
            }
            std::sort(angles.begin(), angles.end());
            // Neighbouring angles make one triangle each: a full Radial360 has two ends and four
            // corners, which gives five.
            for (size_t i = 0; i + 1 < angles.size(); ++i) {
                Vector2 q0 = OnSquare(centre, angles[i]), q1 = OnSquare(centre, angles[i + 1]);
                Vector2 p[3] = {At(c, centre.x, centre.y), At(c, q0.x, q0.y), At(c, q1.x, q1.y)};
                Vector2 t[3] = {uvAt(centre.x, centre.y), uvAt(q0.x, q0.y), uvAt(q1.x, q1.y)};
                Triangle(p, t, item.colour);
            }
            return;
        }
        case Image::Type::Simple: Quad(c, uv, item.colour); return;
    }
}

// ---- text ----

std::shared_ptr<const std::string> UiRenderer::FontBytes(const std::string& file) {
    // A missing file is remembered as null, so the disk is tried once per name. Found bytes are
    // shared by the font's different baked sizes.
    auto it = fontFiles.find(file);
    if (it != fontFiles.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    std::shared_ptr<const std::string> bytes;
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        bytes = std::make_shared<const std::string>(buffer.str());
    }
    fontFiles[file] = bytes;
    return bytes;
}

std::string UiRenderer::DefaultFontFile(bool bold, bool italic) const {
    std::string name = bold && italic ? "DejaVuSans-BoldOblique.ttf" : bold ? "DejaVuSans-Bold.ttf" : italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf";
    std::string content = runtime.ContentPath("fonts/" + name);
    // A copy in the game's content wins over the system's. The system path is returned unchecked,
    // and FaceFor learns through FontBytes whether it can be read.
    if (std::filesystem::exists(content)) return content;
    return std::string(kSystemFontDir) + name;
}

TextLayout::Face UiRenderer::FaceFor(const std::string& font, bool bold, bool italic, float size) {
    TextLayout::Face face;
    bool useDefault = font.empty() || font == Text::DefaultFont;
    std::string file;
    if (!useDefault) {
        file = runtime.ContentPath(font);
        if (!FontBytes(file)) {
            // The marker key in fontFiles makes this log once per file, although FaceFor runs for
            // each text run drawn.
            if (fontFiles.count(file + "#reported") == 0) {
                fontFiles[file + "#reported"] = nullptr;
                Log::Error("font file '" + font + "' could not be loaded (" + file + "); using the default font");
            }
            useDefault = true;
        } else {
            // A custom font is a single file, so both styles are imitated when drawing.
            face.fakeBold = bold;
            face.fakeItalic = italic;
        }
    }
    if (useDefault) {
        file = DefaultFontFile(bold, italic);
        if (!FontBytes(file)) {
            // If the styled default file is missing, the regular one stands in for it with
            // imitated styles.
            file = DefaultFontFile(false, false);
            face.fakeBold = bold;
            face.fakeItalic = italic;
        }
        if (!FontBytes(file)) {
            if (fontFiles.count("#default-reported") == 0) {
                fontFiles["#default-reported"] = nullptr;
                Log::Error(std::string("font file '") + Text::DefaultFont + "' could not be loaded (" + file + "); text is not drawn");
            }
            // The atlas is still null, which makes BreakLines skip the run.
            return face;
        }
    }
    // Atlases exist for whole sizes from 6 to 96, and scale makes up the difference: size 120 uses
    // the 96 atlas at 1.25, and 14.4 the 14 atlas at about 1.03.
    int baked = std::clamp(static_cast<int>(std::lround(size)), 6, 96);
    std::string key = file + "@" + std::to_string(baked);
    auto it = atlases.find(key);
    if (it == atlases.end()) {
        std::string error;
        auto atlas = FontAtlas::Create(FontBytes(file), static_cast<float>(baked), error);
        if (!atlas) Log::Error("font file '" + file + "' could not be read: " + error);
        // A failed atlas is stored as null, so it is not tried and logged again for this key.
        it = atlases.emplace(key, std::move(atlas)).first;
    }
    // The pointer stays good for the renderer's lifetime: entries are not removed, and the map
    // owns each atlas through a unique_ptr, so adding others does not move it.
    face.atlas = it->second.get();
    face.scale = face.atlas != nullptr ? size / static_cast<float>(baked) : 1;
    return face;
}

GLuint UiRenderer::AtlasTexture(const FontAtlas* atlas) {
    // Layout hands the atlas on as const, but the object in atlases is not const, so its texture
    // name can be filled in here on first use.
    auto* a = const_cast<FontAtlas*>(atlas);
    if (a->texture == 0) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // Rows of one-byte pixels are packed without padding. GL's default alignment of 4 would
        // skew bitmaps whose width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a->width(), a->height(), 0, GL_RED, GL_UNSIGNED_BYTE, a->bitmap().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        a->texture = t;
        boundTexture = 0;  // the bind above replaced whatever the batch had
    }
    return a->texture;
}

void UiRenderer::DrawText(const UIDrawItem& item) {
    auto faces = [&](bool bold, bool italic, float size) { return FaceFor(item.font, bold, italic, size); };
    std::vector<TextQuad> quads = TextLayout::Build(item, faces);
    // Layout works on the unrotated rectangle; turn then moves each finished corner about its
    // centre.
    Vector2 centre = item.rect.center();
    float cs = std::cos(item.rotation * Mathf::Deg2Rad), sn = std::sin(item.rotation * Mathf::Deg2Rad);
    auto turn = [&](Vector2 p) {
        if (item.rotation == 0) return p;
        Vector2 d = p - centre;
        return centre + Vector2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    };
    for (const TextQuad& q : quads) {
        if (q.colour.a <= 0) continue;
        GLuint texture = AtlasTexture(q.atlas);
        SetTexture(texture, Mode::Alpha);
        // Moves the top corners sideways in proportion to the glyph's own height: 0.2 over 20
        // pixels is 4.
        float slant = q.slant * (q.max.y - q.min.y);
        // Imitated bold draws the glyph a second time one pixel further right. The shift comes
        // before turn, so it follows the direction of the text.
        for (int pass = 0; pass < (q.fakeBold ? 2 : 1); ++pass) {
            float dx = static_cast<float>(pass);
            Vector2 p[4] = {turn({q.min.x + dx, q.min.y}), turn({q.min.x + dx + slant, q.max.y}),
                            turn({q.max.x + dx + slant, q.max.y}), turn({q.max.x + dx, q.min.y})};
            // Same order as p, so the bottom-left corner takes the left u and the bottom v.
            Vector2 t[4] = {{q.uvTopLeft.x, q.uvBottomRight.y}, q.uvTopLeft, {q.uvBottomRight.x, q.uvTopLeft.y}, q.uvBottomRight};
            QuadUv(p, t, q.colour);
        }
    }
}

}  // namespace Engine

#endif  // AERODROME_HAVE_SDL
