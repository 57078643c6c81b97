// Built only with SDL2 and GL (the window backend).
#if AERODROME_HAVE_SDL
#include "engine/backend/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CubemapFaces.h"
#include "engine/render/Decal.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainPalette.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UISystem.h"

namespace Engine {
namespace {

// The attribute locations follow the twelve-float vertex that Upload lays out: position, normal,
// colour, uv. The untransformed position and normal are passed on as well, because the terrain
// colour goes by local height and slope, while lighting and fog work from the world position.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUv;
out vec3 vLocal;
out vec3 vLocalNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColour = aColour;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Lighting in the engine's world frame: the sun (diffuse and a little specular, shadowed through one shadow
// map), the moon (diffuse only), three-colour ambient and up to four point or spot lights, then fog. Terrain takes its ground colour per
// pixel by height and slope, the same law as TerrainPalette::At.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec2 vUv;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uMoonDirection;
uniform vec3 uMoonColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uFogMode;
uniform vec3 uFogColour;
uniform vec3 uFogParams;
uniform vec3 uCameraPosition;
uniform int uShadows;
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOffset;
uniform float uShadowTexel;
uniform int uLightCount;
uniform vec4 uLightPosition[4];
uniform vec3 uLightColour[4];
uniform vec4 uLightSpot[4];
uniform int uTerrain;
uniform vec3 uSand;
uniform vec3 uGrass;
uniform vec3 uRock;
uniform vec3 uTerrainHeights;
uniform vec3 uTerrainBands;
uniform float uBasemapDistance;
uniform int uCube;
uniform samplerCube uCubeMap;
uniform mat3 uCubeRot;
out vec4 fragColour;

const float kShininess = 32.0;
const float kSpecular = 0.2;

vec3 TerrainColour() {
    float h = vLocal.y;
    float slope = degrees(acos(clamp(normalize(vLocalNormal).y, -1.0, 1.0)));
    float toGrass = smoothstep(0.0, 1.0, (h - uTerrainHeights.x) / uTerrainBands.x + 0.5);
    float toRock = max(smoothstep(0.0, 1.0, (slope - uTerrainHeights.z) / uTerrainBands.z + 0.5),
                       smoothstep(0.0, 1.0, (h - uTerrainHeights.y) / uTerrainBands.y + 0.5));
    return mix(mix(uSand, uGrass, toGrass), uRock, toRock);
}

float SunLight(vec3 n) {
    if (uShadows == 0) return 1.0;
    // Pushed out along the normal by about a texel, so a surface does not shadow itself.
    vec4 s = uShadowMatrix * vec4(vWorld + n * uShadowOffset, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // Four filtered lookups half a texel apart (each compares its four nearest texels): smooth edges.
    float t = uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-0.5, -0.5) * t, c.z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(0.5, -0.5) * t, c.z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(-0.5, 0.5) * t, c.z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(0.5, 0.5) * t, c.z)));
    // Fades out toward the map's border, so the end of the shadowed area never shows as a line.
    vec2 edge = min(c.xy, 1.0 - c.xy);
    return mix(1.0, lit, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}

void main() {
    vec4 albedo = uColour * vColour * texture(uTexture, vUv);
    // A cube texture shows what lies along the line of sight (a sky dome, a window onto a far scene).
    if (uCube == 1) albedo = uColour * texture(uCubeMap, uCubeRot * normalize(vWorld - uCameraPosition));
    // Beyond the base-map distance the ground keeps only the colours blended at its samples.
    if (uTerrain == 1)
        albedo.rgb = uColour.rgb * (uBasemapDistance > 0.0 && distance(vWorld, uCameraPosition) > uBasemapDistance
                                        ? vColour.rgb : TerrainColour());
    vec3 c = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPosition - vWorld);
        vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
        vec3 l = -uSunDirection;
        float diffuse = max(dot(n, l), 0.0);
        float sun = diffuse > 0.0 ? SunLight(n) : 0.0;
        float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), kShininess) * kSpecular : 0.0;
        vec3 light = ambient + uSunColour * (diffuse * sun) + uMoonColour * max(dot(n, -uMoonDirection), 0.0);
        vec3 shine = uSunColour * (specular * sun);
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            vec3 toLight = uLightPosition[i].xyz - vWorld;
            float d = length(toLight);
            vec3 ld = toLight / max(d, 0.0001);
            float range = max(uLightPosition[i].w, 0.0001);
            float fall = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
            fall *= fall;
            if (uLightSpot[i].w > -1.5) {
                float cone = dot(-ld, uLightSpot[i].xyz);
                fall *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), cone);
            }
            float dl = max(dot(n, ld), 0.0);
            light += uLightColour[i] * (dl * fall);
            if (dl > 0.0) shine += uLightColour[i] * (pow(max(dot(n, normalize(ld + v)), 0.0), kShininess) * kSpecular * fall);
        }
        c = albedo.rgb * light + shine;
    }
    float dist = length(vWorld - uCameraPosition);
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
    else if (uFogMode == 3) { float k = uFogParams.x * dist; f = exp(-k * k); }
    fragColour = vec4(mix(uFogColour, c, f), albedo.a);
}
)";

// Depth only, from the sun.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

// The shadow framebuffer has no colour attachment and its draw buffer is none, so this colour goes
// nowhere; only the depth written by the rasteriser counts.
const char* kShadowFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// One triangle that covers the whole viewport, built from gl_VertexID with no vertex buffer: ids
// 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), and clipping cuts it to the screen.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The line of sight comes from unprojecting the pixel on the near and far planes and taking the
// difference. Without a cube texture the colour is a gradient by the height of that direction; the
// square root makes it change fastest near the horizon, so y = 0.25 is already half way from
// uHorizon to uTop.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform int uCube;
uniform samplerCube uCubeMap;
uniform mat3 uCubeRot;
uniform vec3 uTint;
out vec4 fragColour;
void main() {
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    if (uCube == 1) {
        fragColour = vec4(texture(uCubeMap, uCubeRot * dir).rgb * uTint, 1.0);
        return;
    }
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.5)) : mix(uHorizon, uBottom, pow(-y, 0.5));
    fragColour = vec4(c, 1.0);
}
)";

// There is no model matrix: DrawDecals and DrawEffects work out world positions on the CPU, so
// many quads can share a single draw call.
const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uRound at 1 the uv is read as an offset from the quad's centre, from -1 to 1. Alpha is
// whole up to a distance of 0.5 and gone at 1, so the corners, at about 1.41, are invisible. With
// uRound at 0 the vertex alpha is used as it is.
const char* kEffectFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform int uRound;
out vec4 fragColour;
void main() {
    float a = vColour.a;
    if (uRound == 1) a *= 1.0 - smoothstep(0.5, 1.0, length(vUv));
    fragColour = vec4(vColour.rgb, a);
}
)";

// Nine packed floats, 36 bytes. Init describes this layout to GL by float offsets (position 0, uv
// 3, colour 5), so a change to the field order or count must be made there too.
struct EffectVertex {
    float x, y, z, u, v, r, g, b, a;
};

// Alpha is dropped, and k scales the colour, usually by a light's intensity. As with any glUniform
// call, the value goes to the program in use, so the matching Use() must come first.
void SetColour3(GLint location, const Colour& c, float k = 1) { glUniform3f(location, c.r * k, c.g * k, c.b * k); }

// Upper 3x3, column-major.
void Upper3x3(const Matrix4x4& m, float out[9]) {
    // The matrix is read as (row, column) and written column by column, so row 1 of column 2 lands
    // in out[7]. That is the order glUniformMatrix3fv expects when its transpose flag is GL_FALSE.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = m(r, c);
}

// Upper 3x3 of the inverse transpose, column-major, for normals.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    // A plain model matrix would tilt normals under uneven scale. With a scale of (2, 1, 1) the
    // inverse transpose scales a normal's x by 0.5, which keeps it perpendicular to the stretched
    // surface. Lengths are not kept, so the fragment shader normalises.
    Matrix4x4 n = model.Inverse().Transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n(r, c);
}

}  // namespace

// The path callback holds the runtime by reference, so the runtime must outlive this renderer. The
// renderer's own GL objects come later: in Init, in EnsureFrame and in Upload.
GlRenderer::GlRenderer(Runtime& rt)
    : runtime(rt), textureCache([&rt](const std::string& path) { return rt.ContentPath(path); }), ui(rt, textureCache) {}

// The GL context that created these objects must still be current here.
GlRenderer::~GlRenderer() {
    for (auto& [mesh, gpu] : meshes) {
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
        glDeleteVertexArrays(1, &gpu.vao);
    }
    // A zero name means the object was never created, as after an Init that stopped early or when
    // nothing has been rendered yet.
    if (effectVbo != 0) glDeleteBuffers(1, &effectVbo);
    if (effectVao != 0) glDeleteVertexArrays(1, &effectVao);
    if (skyVao != 0) glDeleteVertexArrays(1, &skyVao);
    if (shadowFbo != 0) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap != 0) glDeleteTextures(1, &shadowMap);
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (colourBuffer != 0) glDeleteRenderbuffers(1, &colourBuffer);
    if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
}

// Needs a current GL context and must succeed before Render is called. It stops at the first step
// that fails and returns false; whatever was created by then is left for the destructor.
bool GlRenderer::Init(bool es, std::string& error) {
    if (!lit.Build("lit", kLitVertex, kLitFragment, es, error)) return false;
    if (!sky.Build("sky", kSkyVertex, kSkyFragment, es, error)) return false;
    if (!effect.Build("effect", kEffectVertex, kEffectFragment, es, error)) return false;
    if (!shadow.Build("shadow", kShadowVertex, kShadowFragment, es, error)) return false;
    if (!InitShadows(error)) return false;
    if (!ui.Init(es, error)) return false;
    // The sky shader reads no attributes, but a core GL profile refuses to draw without a bound
    // vertex array, so an empty one is kept for it.
    glGenVertexArrays(1, &skyVao);
    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectVbo);
    // The vertex array remembers both the attribute layout and the buffer bound when each pointer
    // is set. The effect passes can therefore refill effectVbo and bind only this array, with no
    // need to describe the layout again.
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    // Answers the UI system's questions about picture sizes from the same cache that the drawing
    // uses.
    runtime.System<UISystem>().textureSizeProvider = [this](const std::string& path, Vector2& size) {
        return textureCache.Size(path, size);
    };
    return true;
}

// Creates the depth texture and its framebuffer once, at a fixed size. DrawShadowMap redraws the
// contents, and DrawMeshes samples them.
bool GlRenderer::InitShadows(std::string& error) {
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared in the lookup, filtered over neighbouring texels for soft edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Filtered lookups close to the border must not wrap round and pick up depths from the
    // opposite side of the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // This makes a sampler2DShadow lookup return the result of a comparison instead of a depth.
    // With GL_LEQUAL the result is 1, lit, when the surface is no farther from the sun than the
    // depth stored in the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // With only a depth attachment there is no colour to draw or read. Some GL versions count the
    // framebuffer as incomplete unless both buffers are set to none.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // The check applies to the framebuffer bound at the time, so it has to come before the
    // unbinding.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map: the depth framebuffer is incomplete";
        return false;
    }
    return true;
}

// Keeps the offscreen target at the frame's size and reallocates only when that changes. Sizes are
// raised to at least 1, so a 0 by 720 screen gives a 1 by 720 target instead of an invalid one.
// Blit, ReadPixels and the drawing methods rely on the width and height stored here.
void GlRenderer::EnsureFrame(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (fbo != 0 && w == width && h == height) return;
    if (fbo == 0) {
        // The names are generated once; a later change of size only gives the same renderbuffers
        // new storage, which discards the old picture.
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colourBuffer);
        glGenRenderbuffers(1, &depthBuffer);
    }
    width = w;
    height = h;
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
}

// Returns the GPU copy of a mesh, creating or refreshing it when needed. The mesh must not be
// null. It is called for a mesh about to be drawn, so one that is not drawn costs no GPU memory.
GlRenderer::GpuMesh* GlRenderer::Upload(Mesh* mesh) {
    GpuMesh& gpu = meshes[mesh];
    // The copy is reused only if it exists, the mesh has not changed version, and the handle still
    // refers to this object. The last test matters because the key is an address: a new mesh may
    // be allocated where a destroyed one was, and could carry the same version number.
    if (gpu.vao != 0 && gpu.version == mesh->version() && gpu.mesh.Get() == mesh) return &gpu;
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    gpu.mesh.Reset(mesh);
    gpu.version = mesh->version();
    size_t n = mesh->vertices.size();
    std::vector<float> data;
    // Twelve floats for one vertex: three for position, three for normal, four for colour and two
    // for uv.
    data.reserve(n * 12);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh->vertices[i];
        // The optional arrays may be shorter than the vertices or empty. Gaps are filled with an
        // upward normal, white, which leaves the material's colour unchanged when multiplied in,
        // and a zero uv.
        Vector3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vector3::Up();
        Colour c = i < mesh->colours.size() ? mesh->colours[i] : Colour::White();
        Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2{};
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    // The index buffer binding is stored in the vertex array, so it must be made while gpu.vao is
    // bound; the draw calls then need only bind the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // This counts indices, not triangles, as glDrawElements expects.
    gpu.count = static_cast<GLsizei>(mesh->indices.size());
    return &gpu;
}

// Frees the buffers of meshes that no longer exist. Render calls it once a frame, but it scans the
// map only when the countdown runs out and then waits 120 calls. Until then a dead entry just
// holds memory, since Upload checks the handle before it reuses one.
void GlRenderer::PurgeDeadMeshes() {
    if (--purgeCountdown > 0) return;
    purgeCountdown = 120;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh) {
            ++it;
            continue;
        }
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        glDeleteVertexArrays(1, &it->second.vao);
        // Erasing returns the next entry, which is why the loop header has no increment of its
        // own.
        it = meshes.erase(it);
    }
}

// Draws one frame into the offscreen target; Blit or ReadPixels takes it from there. The target is
// sized first, then the shadow map and the light list are made once for the whole frame, and all
// views share them. Within a view the solid meshes must come before decals, effects and world
// canvases, which are blended over them.
void GlRenderer::Render(const RenderFrame& frame) {
    EnsureFrame(frame.screenWidth, frame.screenHeight);
    PurgeDeadMeshes();
    DrawShadowMap(frame);
    ChooseLights(frame);
    // Bound only now because the shadow pass uses its own framebuffer and viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so either one left over from earlier
    // drawing could keep part of the target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // There may be no UI system; a null list pointer then skips both the world and the screen
    // canvases.
    UISystem* uiSystem = UISystem::Current();
    const std::vector<UICanvasDrawList>* lists = uiSystem != nullptr ? &uiSystem->DrawLists() : nullptr;

    for (const RenderView& view : frame.views) {
        const Camera* cam = view.camera;
        // The view's rectangle is rounded to whole pixels. A width of 0.4 becomes 0, and such a
        // view is skipped below.
        GLint x = static_cast<GLint>(std::lround(view.pixelRect.x)), y = static_cast<GLint>(std::lround(view.pixelRect.y));
        GLsizei w = static_cast<GLsizei>(std::lround(view.pixelRect.width)), h = static_cast<GLsizei>(std::lround(view.pixelRect.height));
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        // The viewport does not limit glClear. The scissor box keeps this view's clear inside its
        // own rectangle, so views drawn earlier beside it survive.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        switch (cam->clearFlags) {
            case CameraClearFlags::Skybox:
                // Colour is not cleared because the sky covers the view's whole rectangle.
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(view, frame);
                break;
            case CameraClearFlags::SolidColour:
                glClearColor(cam->backgroundColour.r, cam->backgroundColour.g, cam->backgroundColour.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            // The colours already in the target stay, but their depth is forgotten, so this view
            // draws over earlier ones in the same place.
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            // Depth is kept too, so what was drawn earlier can still hide this view's objects.
            case CameraClearFlags::Nothing: break;
        }
        DrawMeshes(view, frame);
        DrawDecals(view);
        DrawEffects(view);
        if (lists != nullptr) {
            // World canvases blend without writing depth: the farthest first, so nearer ones cover them.
            std::vector<const UICanvasDrawList*> world;
            for (const UICanvasDrawList& list : *lists)
                if (list.renderMode == Canvas::RenderMode::WorldSpace && list.canvas &&
                    cam->cullingMask.Contains(list.canvas->gameObject()->layer()))
                    world.push_back(&list);
            // Squared distances give the same order without a square root. The stable sort keeps
            // canvases at equal distance in their list order, so they do not swap from frame to
            // frame.
            std::stable_sort(world.begin(), world.end(), [&view](const UICanvasDrawList* a, const UICanvasDrawList* b) {
                return (a->worldMatrix.GetPosition() - view.position).SqrMagnitude() >
                       (b->worldMatrix.GetPosition() - view.position).SqrMagnitude();
            });
            for (const UICanvasDrawList* list : world) {
                // Set again for each canvas, so that it starts from this view's rectangle whatever
                // the previous UI draw left behind.
                glViewport(x, y, w, h);
                ui.DrawWorld(*list, view.projection * view.view);
            }
        }
        // Turned off before the flares, so a glow near the edge is not cut by this view's scissor
        // box.
        glDisable(GL_SCISSOR_TEST);
        DrawFlares(view);
    }
    // Screen canvases are drawn once, after all the views, and so lie on top of them.
    if (lists != nullptr) ui.DrawScreen(*lists, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Until this is set, Blit and ReadPixels do nothing, as the target holds no picture yet.
    rendered = true;
}

namespace {

// A renderer the sun's light reaches: opaque and lit.
bool CastsShadow(const MeshRenderer* r) {
    // A renderer without a material counts as lit, with a material alpha of 1. The shader test is
    // for a prefix: a name that begins with "Unlit" matches, one that merely contains it does not.
    const Material* m = r->drawnMaterial();
    if (m != nullptr && (m->unlit || m->shader.rfind("Unlit", 0) == 0)) return false;
    // The two alphas multiply, so 0.5 on either side is enough to stop the shadow. The limit is
    // the one DrawMeshes uses to split opaque from blended draws, so what is drawn see-through
    // casts nothing.
    return r->colour.a * (m != nullptr ? m->colour.a : 1.0f) >= 0.999f;
}

// The view the shadow follows: the main camera's, else the first.
const RenderView* ShadowView(const RenderFrame& frame, Camera* main) {
    // The main camera may be null or have no view in this frame; the first view then stands in.
    // The result is null when the frame has no views, so callers must test it.
    for (const RenderView& view : frame.views)
        if (view.camera == main) return &view;
    return frame.views.empty() ? nullptr : &frame.views.front();
}

}  // namespace

// Draws the depth of the scene as seen along the sun's direction, over a square of ground that
// follows one view. It leaves two results for DrawMeshes: shadowed, which says whether the map may
// be used this frame, and shadowMatrix, which takes a world position to a place in the map.
void GlRenderer::DrawShadowMap(const RenderFrame& frame) {
    RenderSystem& system = runtime.System<RenderSystem>();
    const RenderView* view = ShadowView(frame, system.MainCamera());
    // When this is false the old map and matrix stay as they were, and the shader is told through
    // uShadows not to look at them.
    shadowed = frame.sun != nullptr && frame.sun->shadows && frame.sun->intensity > 0 && view != nullptr;
    if (!shadowed) return;
    Vector3 toward = frame.sun->direction();
    // A look rotation needs an up vector that is not parallel to its direction. Within about eight
    // degrees of vertical the world's up is too close, so forward is used instead.
    Vector3 up = std::fabs(toward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    Quaternion facing = Quaternion::LookRotation(toward, up);
    Quaternion inverse = Quaternion::Inverse(facing);
    // Centred a little ahead of the camera, where most of what it sees lies; moved in whole texels so the
    // shadows' edges hold still while the camera moves.
    const float half = ShadowArea * 0.5f, texel = ShadowArea / ShadowMapSize, reach = 1000;
    Vector3 ahead = view->camera->transform()->forward();
    // Only the horizontal part of the camera's direction moves the centre, by a quarter of
    // ShadowArea. A camera that looks straight up or down has almost none, and the area is then
    // centred on the camera itself.
    ahead.y = 0;
    Vector3 centre = view->position + (ahead.SqrMagnitude() > 1e-6f ? ahead.Normalized() * (half * 0.5f) : Vector3());
    Vector3 local = inverse * centre;
    // The rounding is done in the sun's frame, where x and y run along the map's texels. With a
    // texel of 0.1, for example, 3.27 becomes 3.3. The depth axis is left alone, as it does not
    // shift the texel grid.
    local.x = std::round(local.x / texel) * texel;
    local.y = std::round(local.y / texel) * texel;
    // The eye is set back against the light by half the reach, so the depth range of 0 to 1000
    // extends 500 units to either side of the centre.
    Vector3 eye = facing * local - toward * (reach * 0.5f);
    Matrix4x4 lightView = Matrix4x4::View(eye, facing);
    Matrix4x4 lightViewProjection = Matrix4x4::Ortho(-half, half, -half, half, 0, reach) * lightView;
    // Clip space to texture space: [-1, 1] to [0, 1] on every axis.
    Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    // Depth takes the same step as x and y because GL's default depth range stores clip depths of
    // -1 to 1 as 0 to 1. The shader can then compare c.z directly with the map.
    shadowMatrix = bias * lightViewProjection;

    // The state this pass needs is set in full, since the previous frame's last draws may have
    // left any of it different. The depth mask has to be on before the clear, or the old depths
    // would stay.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces: planes and open shapes cast from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Moves the stored depths away from the sun, more for surfaces at a steep slant to it, so that
    // rounding does not make a lit surface shadow itself. The shader's push along the normal works
    // to the same end.
    glPolygonOffset(2.0f, 4.0f);
    shadow.Use();
    glUniformMatrix4fv(shadow.Uniform("uLightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
    const Camera& viewer = *view->camera;
    const Vector3 viewerForward = viewer.transform()->forward();
    // All of the system's renderers are considered, not just those in the view, because something
    // outside the camera's sight can still throw a shadow into it.
    for (MeshRenderer* r : system.renderers()) {
        if (!r->isActiveAndEnabled() || !CastsShadow(r)) continue;
        Mesh* mesh = r->mesh();
        if (mesh == nullptr || mesh->indices.empty()) continue;
        Bounds b = r->bounds();
        // What the camera does not draw at its layer's distance casts no shadow either.
        const int layer = r->gameObject()->layer();
        if (viewer.CullMeasure(b.center, view->position, viewerForward) > viewer.CullDistanceOf(layer)) continue;
        // The bounds are treated as a sphere, which needs no turning into the sun's frame. Extents
        // of (3, 4, 0) give a radius of 5, so the object is kept until its centre lies more than 5
        // beyond the side of the area.
        float radius = b.extents.Magnitude();
        Vector3 p = inverse * (b.center - eye);
        if (std::fabs(p.x) > half + radius || std::fabs(p.y) > half + radius || p.z < -radius || p.z > reach + radius)
            continue;
        // This is the same cache that DrawMeshes uses, so a mesh uploaded for its shadow is not
        // uploaded again when it is drawn in the same frame.
        GpuMesh* gpu = Upload(mesh);
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        glUniformMatrix4fv(shadow.Uniform("uModel"), 1, GL_FALSE, model.m);
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    // If left on, the offset would also shift the depths of the meshes drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Picks the point and spot lights for the whole frame, not object by object. Directional lights
// are left out: DrawMeshes passes the frame's sun and moon separately. The list holds plain
// pointers and is rebuilt on each call.
void GlRenderer::ChooseLights(const RenderFrame& frame) {
    frameLights.clear();
    Vector3 from = frame.views.empty() ? Vector3() : frame.views.front().position;
    if (const RenderView* view = ShadowView(frame, runtime.System<RenderSystem>().MainCamera())) from = view->position;
    for (Light* l : runtime.System<RenderSystem>().lights())
        if (l != frame.sun && l->type != LightType::Directional && l->isActiveAndEnabled() && l->intensity > 0 &&
            l->range > 0)
            frameLights.push_back(l);
    // Nearest reach first: a light whose range ends closest to the camera matters most.
    auto gap = [&](const Light* l) { return Vector3::Distance(l->transform()->position(), from) - l->range; };
    // A light 30 away with a range of 25 has a gap of 5 and comes before one 10 away with a range
    // of 2, whose gap is 8. A negative gap means the camera is within range. Ties keep the
    // system's order.
    std::stable_sort(frameLights.begin(), frameLights.end(), [&](const Light* a, const Light* b) { return gap(a) < gap(b); });
    // DrawMeshes copies these lights into arrays of MaxLights entries, so a longer list would
    // write past their end.
    if (frameLights.size() > static_cast<size_t>(MaxLights)) frameLights.resize(MaxLights);
}

// Fills the view's background and must come before anything else in it. With the depth test
// disabled GL writes no depth either, so the cleared depth buffer stays at its farthest and
// everything drawn later can cover the sky.
void GlRenderer::DrawSky(const RenderView& view, const RenderFrame& frame) {
    Colour top, horizon, bottom;
    frame.settings->SkyColours(top, horizon, bottom);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky.Use();
    // The camera's position is part of this inverse, but it cancels out when the shader subtracts
    // the near point from the far one.
    Matrix4x4 inverse = (view.projection * view.view).Inverse();
    glUniformMatrix4fv(sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.m);
    SetColour3(sky.Uniform("uTop"), top);
    SetColour3(sky.Uniform("uHorizon"), horizon);
    SetColour3(sky.Uniform("uBottom"), bottom);
    const Material* skybox = frame.settings->skybox.Get();
    // A zero name, as when there is no skybox material, selects the three-colour gradient.
    GLuint cube = skybox != nullptr ? textureCache.GetCube(skybox->GetTexture(CubemapTexture)) : 0;
    glUniform1i(sky.Uniform("uCube"), cube != 0 ? 1 : 0);
    if (cube != 0) {
        float rotation[9];
        Upper3x3(skybox->GetMatrix(CubemapRotation), rotation);
        glUniformMatrix3fv(sky.Uniform("uCubeRot"), 1, GL_FALSE, rotation);
        SetColour3(sky.Uniform("uTint"), skybox->colour);
        glUniform1i(sky.Uniform("uCubeMap"), 2);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        // Later code binds its textures without choosing a unit first, so unit 0 has to be the
        // active one again.
        glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Draws the view's renderers and static batches with the lit shader. Uniforms shared by the whole
// view are set first, then the draws are sorted into two lists, and a common loop runs over both.
// It relies on DrawShadowMap and ChooseLights having run for this frame.
void GlRenderer::DrawMeshes(const RenderView& view, const RenderFrame& frame) {
    const RenderSettings& s = *frame.settings;
    lit.Use();
    Matrix4x4 vp = view.projection * view.view;
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, vp.m);
    glUniform3f(lit.Uniform("uCameraPosition"), view.position.x, view.position.y, view.position.z);
    // A missing sun or moon lights nothing.
    auto setDirectional = [&](const Light* light, const char* direction, const char* colour) {
        if (light == nullptr) {
            // A program keeps its uniforms between draws, so a missing light is written as black;
            // leaving it out would keep the last light's colour.
            glUniform3f(lit.Uniform(direction), 0, -1, 0);
            glUniform3f(lit.Uniform(colour), 0, 0, 0);
            return;
        }
        Vector3 d = light->direction();
        glUniform3f(lit.Uniform(direction), d.x, d.y, d.z);
        SetColour3(lit.Uniform(colour), light->colour, light->intensity);
    };
    setDirectional(frame.sun, "uSunDirection", "uSunColour");
    setDirectional(frame.moon, "uMoonDirection", "uMoonColour");
    SetColour3(lit.Uniform("uAmbientSky"), s.ambientSkyColour, s.ambientIntensity);
    SetColour3(lit.Uniform("uAmbientEquator"), s.ambientEquatorColour, s.ambientIntensity);
    SetColour3(lit.Uniform("uAmbientGround"), s.ambientGroundColour, s.ambientIntensity);
    // The numbers must match the uFogMode branches in the fragment shader, where 3 is the squared
    // exponential.
    int fogMode = !s.fog ? 0 : s.fogMode == FogMode::Linear ? 1 : s.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(lit.Uniform("uFogMode"), fogMode);
    SetColour3(lit.Uniform("uFogColour"), s.fogColour);
    // In linear mode, a start of 100 and an end of 500 give (500 - 200) / 400 = 0.75 at a distance
    // of 200: three quarters surface colour and one quarter fog.
    glUniform3f(lit.Uniform("uFogParams"), s.fogDensity, s.fogStartDistance, s.fogEndDistance);
    glUniform1i(lit.Uniform("uShadows"), shadowed ? 1 : 0);
    glUniformMatrix4fv(lit.Uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix.m);
    // ShadowArea / ShadowMapSize is the width of one texel on the ground, so this is one and a
    // half texels in world units. The next uniform is the same texel in texture coordinates.
    glUniform1f(lit.Uniform("uShadowOffset"), 1.5f * ShadowArea / ShadowMapSize);
    glUniform1f(lit.Uniform("uShadowTexel"), 1.0f / ShadowMapSize);
    glUniform1i(lit.Uniform("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    // The arrays are sent at full length with unused entries at zero; the shader stops at
    // uLightCount.
    float positions[MaxLights * 4] = {}, colours[MaxLights * 3] = {}, spots[MaxLights * 4] = {};
    for (size_t i = 0; i < frameLights.size(); ++i) {
        const Light* l = frameLights[i];
        Vector3 p = l->transform()->position(), d = l->direction();
        // The shader has no separate intensity, so it is multiplied into the colour here.
        Colour c = l->colour * l->intensity;
        // A point light has no cone: its cosine is below any real one.
        float cosine = l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
        float* at = positions + i * 4;
        at[0] = p.x, at[1] = p.y, at[2] = p.z, at[3] = l->range;
        float* rgb = colours + i * 3;
        rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
        // The cosine of the half angle goes in the fourth slot. A spot of 60 degrees gives cos 30
        // = 0.866; the shader fades from there up to about 0.9, a quarter of the way to 1, so the
        // light is full within about 26 degrees of the axis. The -2 of a point light fails the
        // test against -1.5 and skips the cone.
        float* cone = spots + i * 4;
        cone[0] = d.x, cone[1] = d.y, cone[2] = d.z, cone[3] = cosine;
    }
    glUniform1i(lit.Uniform("uLightCount"), static_cast<GLint>(frameLights.size()));
    glUniform4fv(lit.Uniform("uLightPosition"), MaxLights, positions);
    glUniform3fv(lit.Uniform("uLightColour"), MaxLights, colours);
    glUniform4fv(lit.Uniform("uLightSpot"), MaxLights, spots);
    // Same order as uTerrainHeights, so that each band is paired with its own limit: sand height,
    // rock height, rock slope.
    glUniform3f(lit.Uniform("uTerrainBands"), TerrainPalette::BeachBand, TerrainPalette::PeakBand, TerrainPalette::SlopeBand);
    glUniform1i(lit.Uniform("uTexture"), 0);
    // The three samplers need separate units even when no cube is in use: GL rejects a draw in
    // which samplers of different types point at the same unit.
    glUniform1i(lit.Uniform("uCubeMap"), 2);
    glActiveTexture(GL_TEXTURE0);

    // Opaque front to back, then see-through back to front without depth writes.
    std::vector<DrawCall> opaque, blended;
    for (MeshRenderer* r : view.renderers) {
        const Material* m = r->drawnMaterial();
        float alpha = r->colour.a * (m != nullptr ? m->colour.a : 1.0f);
        // The squared distance is enough, since it is only used for sorting.
        float d = Vector3::SqrDistance(r->bounds().center, view.position);
        (alpha < 0.999f ? blended : opaque).push_back({r, nullptr, d});
    }
    for (const StaticBatchDraw& draw : view.batches) {
        const StaticBatch& b = *draw.batch;
        float alpha = b.colour.a * (b.material != nullptr ? b.material->colour.a : 1.0f);
        // The batch mesh is in the space of its root, so its centre must be transformed before it
        // is measured against the camera. A renderer's bounds are used above as they are.
        Vector3 centre = b.root->transform()->localToWorldMatrix().MultiplyPoint3x4(b.mesh.bounds().center);
        (alpha < 0.999f ? blended : opaque).push_back({nullptr, &draw, Vector3::SqrDistance(centre, view.position)});
    }
    // With the nearest drawn first, the depth test can reject hidden pixels before they are
    // shaded.
    std::sort(opaque.begin(), opaque.end(), [](const DrawCall& a, const DrawCall& b) { return a.distance < b.distance; });
    // Blending mixes with what is already in the target, so whatever lies behind has to be there
    // first.
    std::sort(blended.begin(), blended.end(), [](const DrawCall& a, const DrawCall& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<DrawCall>& calls = pass == 0 ? opaque : blended;
        if (pass == 1) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target stays opaque. Drawing 0.5 over 1 gives
            // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // A see-through surface must not hide what is drawn after it, but it is still tested
            // against the opaque depths.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        for (const DrawCall& call : calls) {
            MeshRenderer* r = call.renderer;
            // A call holds either a renderer or a batch, never both, and the other pointer is
            // null. The choices below all turn on batch for that reason.
            StaticBatch* batch = call.batch != nullptr ? call.batch->batch : nullptr;
            Mesh* mesh = batch != nullptr ? &batch->mesh : r->mesh();
            if (mesh == nullptr || mesh->indices.empty()) continue;
            MeshFilter* filter = r != nullptr ? r->GetComponent<MeshFilter>() : nullptr;
            // The ground colouring applies only while the renderer draws the filter's own terrain
            // mesh. A batch has no filter here and is never treated as terrain.
            bool terrain = filter != nullptr && filter->primitive == PrimitiveType::Terrain && filter->mesh.Get() == mesh;
            const Terrain* settings = terrain ? r->GetComponent<Terrain>() : nullptr;
            // The terrain settings choose the mesh that is really drawn. This must follow the test
            // above, which compares with the filter's own mesh.
            if (settings != nullptr) mesh = settings->DrawnMesh(*filter);
            GpuMesh* gpu = Upload(mesh);
            const Material* m = batch != nullptr ? batch->material : r->drawnMaterial();
            Colour c = (batch != nullptr ? batch->colour : r->colour) * (m != nullptr ? m->colour : Colour::White());
            GLuint texture = m != nullptr ? textureCache.Get(m->texture) : 0;
            // The shader always multiplies by a texture sample, so an object without a texture
            // gets a white one, which changes nothing.
            glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : textureCache.White());
            // The count test comes first, so a material with no cube texture causes no lookup in
            // the cache.
            GLuint cube = m != nullptr && m->textures.count(CubemapTexture) ? textureCache.GetCube(m->GetTexture(CubemapTexture)) : 0;
            glUniform1i(lit.Uniform("uCube"), cube != 0 ? 1 : 0);
            if (cube != 0) {
                float rotation[9];
                Upper3x3(m->GetMatrix(CubemapRotation), rotation);
                glUniformMatrix3fv(lit.Uniform("uCubeRot"), 1, GL_FALSE, rotation);
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
                glActiveTexture(GL_TEXTURE0);
            }
            glUniform4f(lit.Uniform("uColour"), c.r, c.g, c.b, c.a);
            // The same test as in CastsShadow, so an object drawn without lighting casts no shadow
            // either.
            glUniform1i(lit.Uniform("uLit"), m != nullptr && (m->unlit || m->shader.rfind("Unlit", 0) == 0) ? 0 : 1);
            glUniform1i(lit.Uniform("uTerrain"), terrain ? 1 : 0);
            // Zero switches the base-map distance off; the shader then blends the ground colours
            // per pixel at any range.
            glUniform1f(lit.Uniform("uBasemapDistance"), settings != nullptr ? settings->basemapDistance : 0.0f);
            if (terrain) {
                const TerrainPalette& ground = filter->terrainPalette;
                SetColour3(lit.Uniform("uSand"), ground.sand);
                SetColour3(lit.Uniform("uGrass"), ground.grass);
                SetColour3(lit.Uniform("uRock"), ground.rock);
                // The bands are centred on these limits. With a sand height of 2 and a band of 4,
                // the blend toward grass is 0 at height 0, 0.5 at height 2 and 1 at height 4.
                glUniform3f(lit.Uniform("uTerrainHeights"), ground.sandHeight, ground.rockHeight, ground.rockSlope);
            }
            // Scale is applied before offset: a uv of 0.5 with a scale of 4 and an offset of 0.25
            // becomes 2.25. An object without a material must write the identity, or it would keep
            // the previous object's values.
            if (m != nullptr)
                glUniform4f(lit.Uniform("uUvTransform"), m->textureScale.x, m->textureScale.y, m->textureOffset.x, m->textureOffset.y);
            else
                glUniform4f(lit.Uniform("uUvTransform"), 1, 1, 0, 0);
            Matrix4x4 model = (batch != nullptr ? batch->root->transform() : r->transform())->localToWorldMatrix();
            float normal[9];
            NormalMatrix(model, normal);
            glUniformMatrix4fv(lit.Uniform("uModel"), 1, GL_FALSE, model.m);
            glUniformMatrix3fv(lit.Uniform("uNormalMatrix"), 1, GL_FALSE, normal);
            // Front faces wind clockwise on screen (the view's z flip keeps screen winding); a mirrored model flips it.
            glFrontFace(model.Determinant() < 0 ? GL_CCW : GL_CW);
            glBindVertexArray(gpu->vao);
            if (batch == nullptr) {
                glDrawElements(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr);
                continue;
            }
            // A batch is one large mesh, and the ranges name the parts of it to draw in this view.
            // GL wants the start as a byte offset into the index buffer, so a first index of 300
            // becomes 1200.
            for (const auto& [first, count] : call.batch->ranges)
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        }
    }
    // The depth mask goes back on because the next view's clear depends on it. The other settings
    // return to GL's defaults, so later passes do not inherit culling or clockwise front faces.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Builds all the view's decals as world-space quads and draws them in one call. It runs after
// DrawMeshes, whose depths decide where a decal is visible.
void GlRenderer::DrawDecals(const RenderView& view) {
    if (view.decals.empty()) return;
    // A quad in the decal's x-z plane; the round falloff of the effect shader gives its soft rim.
    std::vector<EffectVertex> quads;
    for (const Decal* d : view.decals) {
        Matrix4x4 m = d->transform()->localToWorldMatrix();
        // The y of size runs along the decal's local z. A size of (4, 2) puts the corners at x of
        // -2 and 2 and z of -1 and 1, before the decal's own transform.
        float hx = d->size.x * 0.5f, hz = d->size.y * 0.5f;
        const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        Vector3 corners[4];
        for (int k = 0; k < 4; ++k) corners[k] = m.MultiplyPoint3x4({uv[k][0] * hx, 0, uv[k][1] * hz});
        const Colour& c = d->colour;
        // Two triangles that share the diagonal from corner 0 to corner 2. Their winding does not
        // matter, as culling is turned off below.
        for (int k : {0, 1, 2, 0, 2, 3})
            quads.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
    }
    effect.Use();
    Matrix4x4 vp = view.projection * view.view;
    glUniformMatrix4fv(effect.Uniform("uViewProjection"), 1, GL_FALSE, vp.m);
    glUniform1i(effect.Uniform("uRound"), 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Decals are hidden by nearer meshes but leave no depth of their own, so overlapping ones
    // blend instead of cutting each other off.
    glDepthMask(GL_FALSE);
    // Pulled toward the camera, so it wins over the surface it lies on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    // The whole buffer is replaced on each call, which lets the driver hand out new storage
    // instead of waiting for a draw that still uses the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(EffectVertex)), quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Turns particles into squares that face the camera and trails into ribbons, both in world space.
// They go into two lists because uRound is a uniform and cannot change within a draw call.
void GlRenderer::DrawEffects(const RenderView& view) {
    if (view.particles.empty() && view.trails.empty()) return;
    // Squares built along the camera's own right and up axes stay parallel to the screen however
    // it turns.
    Vector3 right = view.camera->transform()->right(), up = view.camera->transform()->up();
    std::vector<EffectVertex> round, flat;
    for (ParticleSystem* ps : view.particles)
        for (const Particle& p : ps->Particles()) {
            Vector3 c = ps->WorldPosition(p);
            float h = p.size * 0.5f;
            Vector3 corners[4] = {c - right * h - up * h, c - right * h + up * h, c + right * h + up * h, c + right * h - up * h};
            const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (int k : {0, 1, 2, 0, 2, 3})
                round.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], p.colour.r, p.colour.g, p.colour.b, p.colour.a});
        }
    for (TrailRenderer* t : view.trails) {
        int n = t->positionCount();
        // Each pair of neighbouring points makes one segment, so a trail with fewer than two
        // points draws nothing.
        for (int i = 0; i + 1 < n; ++i) {
            // The age as a share of the trail's lifetime, from 0 at the start values to 1 at the
            // end values. At age 1.5 of a time of 3 it is 0.5, so a width going from 2 to 0 is 1
            // there, or 0.5 to either side. A time of zero would divide by zero, so the start
            // values are used.
            float a0 = t->time > 0 ? std::clamp(t->PointAge(i) / t->time, 0.0f, 1.0f) : 0;
            float a1 = t->time > 0 ? std::clamp(t->PointAge(i + 1) / t->time, 0.0f, 1.0f) : 0;
            Vector3 p0 = t->GetPosition(i), p1 = t->GetPosition(i + 1);
            Vector3 along = (p1 - p0).Normalized();
            // Perpendicular to both the segment and the line toward the camera, so the ribbon
            // shows its flat side from any angle.
            Vector3 side = Vector3::Cross(along, (view.position - p0).Normalized()).Normalized();
            float w0 = Mathf::Lerp(t->startWidth, t->endWidth, a0) * 0.5f, w1 = Mathf::Lerp(t->startWidth, t->endWidth, a1) * 0.5f;
            Colour c0 = Colour::Lerp(t->startColour, t->endColour, a0), c1 = Colour::Lerp(t->startColour, t->endColour, a1);
            Vector3 q[4] = {p0 - side * w0, p0 + side * w0, p1 + side * w1, p1 - side * w1};
            // Corners 0 and 1 belong to the first point and corners 2 and 3 to the second, so
            // colour and alpha blend along the trail and not across it.
            Colour qc[4] = {c0, c0, c1, c1};
            for (int k : {0, 1, 2, 0, 2, 3})
                flat.push_back({q[k].x, q[k].y, q[k].z, 0, 0, qc[k].r, qc[k].g, qc[k].b, qc[k].a});
        }
    }
    effect.Use();
    Matrix4x4 vp = view.projection * view.view;
    glUniformMatrix4fv(effect.Uniform("uViewProjection"), 1, GL_FALSE, vp.m);
    // The depth function is not set here; it is still the GL_LEQUAL that DrawMeshes set for this
    // view.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    // The pass number doubles as the value of uRound: trails go first with 0, then particles with
    // 1, so the particles blend over the trails.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<EffectVertex>& v = pass == 0 ? flat : round;
        if (v.empty()) continue;
        glUniform1i(effect.Uniform("uRound"), pass);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(EffectVertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws a glow for each flare whose point has a positive depth and lies inside this view's
// rectangle. Positions and sizes are in pixels of the whole target, not of the view.
void GlRenderer::DrawFlares(const RenderView& view) {
    for (const FlareDraw& draw : view.flares) {
        if (draw.screen.z <= 0 || !view.pixelRect.Contains({draw.screen.x, draw.screen.y})) continue;
        // The radius is 8 percent of the target's shorter side, scaled by brightness. On a 1280 by
        // 720 target a brightness of 1 gives 57.6 pixels, and the clamp at 4 stops it at 230.4.
        float radius = 0.08f * static_cast<float>(std::min(width, height)) * std::clamp(draw.brightness, 0.0f, 4.0f);
        Colour c = draw.flare->colour;
        // Alpha reaches its limit at a brightness of 1; beyond that a flare only grows larger.
        c.a = std::clamp(draw.brightness, 0.0f, 1.0f);
        ui.DrawGlow({draw.screen.x, draw.screen.y}, radius, c, width, height);
    }
}

// Copies the finished picture to the window's framebuffer, stretched to the window's size. Equal
// sizes use nearest filtering for an exact copy, others use linear. It does not swap the window's
// buffers.
void GlRenderer::Blit(int windowWidth, int windowHeight) {
    if (!rendered) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      windowWidth == width && windowHeight == height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives the last frame as RGBA bytes with the top row first. Before the first Render it returns
// false and leaves its outputs untouched.
bool GlRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h) {
    if (!rendered) return false;
    w = width;
    h = height;
    std::vector<unsigned char> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // No padding is added at the ends of rows, so the data fills exactly the w * h * 4 bytes
    // reserved for it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first, so the rows are copied in reverse. With three rows, output
    // row 0 comes from row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy(raw.begin() + static_cast<long>(static_cast<size_t>(h - 1 - y) * row),
                  raw.begin() + static_cast<long>(static_cast<size_t>(h - y) * row), rgba.begin() + static_cast<long>(static_cast<size_t>(y) * row));
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a screenshot is opaque
    return true;
}

}  // namespace Engine

#endif  // AERODROME_HAVE_SDL
