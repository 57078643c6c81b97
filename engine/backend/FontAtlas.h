#pragma once
// Glyphs of one TrueType font at one pixel size, packed into an alpha bitmap with stb_truetype.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class FontAtlas {
public:
    struct Glyph {
        // Quad relative to the pen on the baseline, y up, in pixels.
        float left = 0, bottom = 0, right = 0, top = 0;
        // Bitmap coordinates (v grows down the bitmap: v0 is the glyph's top row).
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    // `fontBytes` must outlive the atlas (kerning reads it). Null with `error` when the font cannot be read.
    static std::unique_ptr<FontAtlas> Create(std::shared_ptr<const std::string> fontBytes, float pixelHeight,
                                             std::string& error);
    ~FontAtlas();

    // The glyph of a code point, '?' for one the font lacks.
    const Glyph& Find(uint32_t codepoint) const;
    float Kerning(uint32_t left, uint32_t right) const;
    float pixelHeight() const { return size; }
    // Baseline to the top of the tallest glyph (positive) and to the lowest descender (negative).
    float ascent() const { return ascender; }
    float descent() const { return descender; }
    float lineGap() const { return gap; }
    float lineHeight() const { return ascender - descender + gap; }

    int width() const { return bitmapWidth; }
    int height() const { return bitmapHeight; }
    const std::vector<unsigned char>& bitmap() const { return pixels; }
    // Set by the renderer once it has uploaded the bitmap.
    unsigned int texture = 0;

private:
    FontAtlas() = default;
    std::shared_ptr<const std::string> bytes;
    struct FontInfoHolder;
    std::unique_ptr<FontInfoHolder> info;
    std::unordered_map<uint32_t, Glyph> glyphs;
    Glyph fallback;
    float size = 0;
    float scale = 0;
    float ascender = 0, descender = 0, gap = 0;
    int bitmapWidth = 0, bitmapHeight = 0;
    std::vector<unsigned char> pixels;
};

}  // namespace Engine
