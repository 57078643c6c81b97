#pragma once
// A texture built at run time: RGBA8 pixels on the CPU, uploaded by the renderer when first drawn. Each
// live texture has a name that image widgets can show it by.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Texture2D {
public:
    Texture2D(int width, int height);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Decodes PNG or JPEG bytes; on success the texture takes the image's size and pixels, on failure it
    // stays as it was.
    bool LoadImage(std::string_view bytes);
    // Replaces every pixel: RGBA8, rows from the top, width x height x 4 bytes; any other length is refused.
    bool SetPixels(std::string rgba8);
    // Marks the texture for compressed upload; the CPU pixels stay as they are.
    void Compress(bool highQuality);

    int width() const { return w; }
    int height() const { return h; }
    bool isCompressed() const { return compressed; }
    const std::string& pixels() const { return rgba; }
    // Bumped by every change of the pixels, so an uploaded copy knows it is stale.
    uint64_t revision() const { return changes; }
    // What a raw image widget names to show this texture.
    const std::string& name() const { return textureName; }

    // The live texture with that name, or none.
    static const Texture2D* Find(std::string_view name);
    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

private:
    int w = 0;
    int h = 0;
    bool compressed = false;
    uint64_t changes = 0;
    std::string rgba;
    std::string textureName;
};

}  // namespace Engine
