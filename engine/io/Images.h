#pragma once
// PNG and JPEG bytes to 8-bit RGBA pixels and back to PNG, with size caps checked before any pixel
// memory is taken.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::string pixels;  // width * height * 4 bytes, rows top to bottom
};

struct ImageDecodeResult {
    std::optional<RgbaImage> image;
    std::string error;  // empty on success
};

class Images {
public:
    static constexpr int MaxSide = 2048;
    static constexpr int64_t MaxPixels = 4 * 1024 * 1024;

    static bool IsPng(std::string_view bytes);
    static bool IsJpeg(std::string_view bytes);
    // Either format, told by its signature.
    static ImageDecodeResult Decode(std::string_view bytes);
    // Every colour type and depth, interlaced or not, expanded to RGBA8.
    static ImageDecodeResult DecodePng(std::string_view bytes);
    static ImageDecodeResult DecodeJpeg(std::string_view bytes);
    // An 8-bit RGBA PNG; empty when the image is not well formed.
    static std::string EncodePng(const RgbaImage& image);
    static bool WithinCaps(int64_t width, int64_t height);
};

}  // namespace Engine
