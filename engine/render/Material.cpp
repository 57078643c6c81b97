/*
 * Stores a surface's shader, main colour, main texture and named values, and copies or blends them
 * between materials. The colour and texture accessors first test for the main names, whose values
 * live in their own fields, and otherwise use one map per value type. Getters never add an entry:
 * a missing name yields a fallback. Scale and offset of the other textures sit in the vector map,
 * so Lerp and CopyPropertiesFrom carry them along with the other vectors.
 */
#include "engine/render/Material.h"

#include "engine/core/TypeRegistration.h"

namespace Engine {

AERO_TYPE(Engine::Material, "Engine.Material", Engine::Asset) {
    t.Field("shader", &Material::shader);
    t.Field("colour", &Material::colour);
    t.Field("texture", &Material::texture);
    t.Field("textureOffset", &Material::textureOffset);
    t.Field("textureScale", &Material::textureScale);
    t.Field("unlit", &Material::unlit);
    t.Field("colours", &Material::colours);
    t.Field("floats", &Material::floats);
    t.Field("vectors", &Material::vectors);
    t.Field("textures", &Material::textures);
}

namespace {
// An empty name means the main colour here and the main texture below, so HasProperty is true for
// it.
bool IsMainColour(const std::string& name) { return name == "_Color" || name == "_MainColor" || name.empty(); }
bool IsMainTexture(const std::string& name) { return name == "_MainTex" || name.empty(); }

template <typename T>
T Find(const std::map<std::string, T>& map, const std::string& name, T fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void Material::SetColour(const std::string& name, const Colour& value) {
    if (IsMainColour(name)) colour = value;
    else colours[name] = value;
}

Colour Material::GetColour(const std::string& name) const {
    return IsMainColour(name) ? colour : Find(colours, name, Colour::Black());
}

void Material::SetFloat(const std::string& name, float value) { floats[name] = value; }
// An unset float reads as 0, the same as one set to 0; HasProperty tells them apart.
float Material::GetFloat(const std::string& name) const { return Find(floats, name, 0.0f); }
void Material::SetVector(const std::string& name, const Vector4& value) { vectors[name] = value; }
Vector4 Material::GetVector(const std::string& name) const { return Find(vectors, name, Vector4{}); }
void Material::SetMatrix(const std::string& name, const Matrix4x4& value) { matrices[name] = value; }
Matrix4x4 Material::GetMatrix(const std::string& name) const { return Find(matrices, name, Matrix4x4::Identity()); }

void Material::SetTexture(const std::string& name, const std::string& path) {
    if (IsMainTexture(name)) texture = path;
    else textures[name] = path;
}

std::string Material::GetTexture(const std::string& name) const {
    return IsMainTexture(name) ? texture : Find(textures, name, std::string());
}

namespace {

// A named texture other than the main one keeps its scale and offset as "<name>_ST": (scale, offset).
std::string ScaleOffsetKey(const std::string& name) { return name + "_ST"; }

Vector4 ScaleOffset(const std::map<std::string, Vector4>& vectors, const std::string& name) {
    return Find(vectors, ScaleOffsetKey(name), Vector4{1, 1, 0, 0});
}

}  // namespace

void Material::SetTextureOffset(const std::string& name, const Vector2& value) {
    if (IsMainTexture(name)) {
        textureOffset = value;
        return;
    }
    // Scale and offset share one vector, so the stored scale is read back first. Offset (0.5, 0)
    // on a "_BumpMap" without an entry stores "_BumpMap_ST" as (1, 1, 0.5, 0).
    Vector4 st = ScaleOffset(vectors, name);
    vectors[ScaleOffsetKey(name)] = {st.x, st.y, value.x, value.y};
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    if (IsMainTexture(name)) return textureOffset;
    Vector4 st = ScaleOffset(vectors, name);
    return {st.z, st.w};
}

void Material::SetTextureScale(const std::string& name, const Vector2& value) {
    if (IsMainTexture(name)) {
        textureScale = value;
        return;
    }
    Vector4 st = ScaleOffset(vectors, name);
    vectors[ScaleOffsetKey(name)] = {value.x, value.y, st.z, st.w};
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    if (IsMainTexture(name)) return textureScale;
    Vector4 st = ScaleOffset(vectors, name);
    return {st.x, st.y};
}

bool Material::HasProperty(const std::string& name) const {
    return IsMainColour(name) || IsMainTexture(name) || colours.count(name) || floats.count(name) ||
           vectors.count(name) || matrices.count(name) || textures.count(name);
}

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    // The name is set here because CopyPropertiesFrom leaves names alone.
    copy->SetName(GetName() + " (Instance)");
    copy->CopyPropertiesFrom(*this);
    return copy;
}

// Lists the values by hand, so a new field must be added here too or clones lose it.
void Material::CopyPropertiesFrom(const Material& o) {
    shader = o.shader;
    colour = o.colour;
    texture = o.texture;
    textureOffset = o.textureOffset;
    textureScale = o.textureScale;
    unlit = o.unlit;
    colours = o.colours;
    floats = o.floats;
    vectors = o.vectors;
    matrices = o.matrices;
    textures = o.textures;
}

// Expects a and b to be materials other than this one, since the blended maps are cleared before
// theirs are read.
void Material::Lerp(const Material& a, const Material& b, float t) {
    shader = b.shader;
    texture = b.texture;
    textures = b.textures;
    unlit = b.unlit;
    colour = Colour::Lerp(a.colour, b.colour, t);
    textureOffset = Vector2::Lerp(a.textureOffset, b.textureOffset, t);
    textureScale = Vector2::Lerp(a.textureScale, b.textureScale, t);
    float k = Mathf::Clamp01(t);
    // Only names found in b survive. One missing from a starts at b's value, so it stays the same
    // for every t; with 0.2 in a and 0.6 in b, t = 0.5 gives 0.4.
    colours.clear();
    for (auto& [name, cb] : b.colours) colours[name] = Colour::Lerp(Find(a.colours, name, cb), cb, k);
    floats.clear();
    for (auto& [name, fb] : b.floats) floats[name] = Mathf::Lerp(Find(a.floats, name, fb), fb, k);
    vectors.clear();
    for (auto& [name, vb] : b.vectors) vectors[name] = Vector4::Lerp(Find(a.vectors, name, vb), vb, k);
    // Matrices are taken whole from b, not blended.
    matrices = b.matrices;
}

}  // namespace Engine
