#pragma once
// Surface description: shader name, main colour and texture, and named colour, float and vector values.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Colour.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

class Material : public Asset {
public:
    std::string shader = "Standard";
    Colour colour = Colour::White();
    // Content-relative image path; empty draws vertex colours times `colour`.
    std::string texture;
    Vector2 textureOffset;
    Vector2 textureScale{1, 1};
    // Self-lit: skips lighting and fog (sky, effects).
    bool unlit = false;

    // Named values ("_Color" and "_MainTex" alias the fields above).
    void SetColour(const std::string& name, const Colour& value);
    Colour GetColour(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value);
    Vector4 GetVector(const std::string& name) const;
    void SetMatrix(const std::string& name, const Matrix4x4& value);
    Matrix4x4 GetMatrix(const std::string& name) const;
    void SetTexture(const std::string& name, const std::string& path);
    std::string GetTexture(const std::string& name) const;
    // A texture's placement: "_MainTex" is the fields above, any other name the vector "<name>_ST"
    // (scale in x and y, offset in z and w).
    void SetTextureOffset(const std::string& name, const Vector2& value);
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, const Vector2& value);
    Vector2 GetTextureScale(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    // A copy with every value (for per-renderer instances).
    std::unique_ptr<Material> Clone() const;
    void CopyPropertiesFrom(const Material& other);
    // Colours, floats, vectors and offsets blend; textures and shader come from b.
    void Lerp(const Material& a, const Material& b, float t);

    std::map<std::string, Colour> colours;
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Matrix4x4> matrices;
    std::map<std::string, std::string> textures;
};

}  // namespace Engine
