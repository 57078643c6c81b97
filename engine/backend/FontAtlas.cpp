/*
 * Create rasterises a fixed set of code points into one square bitmap and records where each
 * glyph's pixels lie and how it sits on the baseline; Find and Kerning then serve text layout from
 * that. The font bytes stay held by the atlas because stbtt_fontinfo points into them instead of
 * copying.
 */
#include "engine/backend/FontAtlas.h"

#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Engine {

// Wraps the stb type so that the header can do with a forward declaration.
struct FontAtlas::FontInfoHolder {
    stbtt_fontinfo font;
};

namespace {
// Latin text, the usual typographic punctuation and the currency signs a shop shows.
struct Range {
    // The second number is a length, not an end: {32, 95} covers 32 to 126.
    int first, count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x2010, 0x17}, {0x20AC, 1}, {0x2122, 1}};
}  // namespace

// Defined where FontInfoHolder is complete, which unique_ptr needs in order to delete it.
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Create(std::shared_ptr<const std::string> fontBytes, float pixelHeight,
                                             std::string& error) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->bytes = std::move(fontBytes);
    atlas->info = std::make_unique<FontInfoHolder>();
    const auto* data = reinterpret_cast<const unsigned char*>(atlas->bytes->data());
    // The length test comes first, so stb is not asked to parse a buffer too short to hold a
    // header.
    if (atlas->bytes->size() < 12 || !stbtt_InitFont(&atlas->info->font, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        error = "not a TrueType font";
        return nullptr;
    }
    atlas->size = pixelHeight;
    // Converts font units to pixels. The descent from stb is normally negative and keeps its sign,
    // which lineHeight relies on when subtracting it.
    atlas->scale = stbtt_ScaleForPixelHeight(&atlas->info->font, pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&atlas->info->font, &ascent, &descent, &lineGap);
    atlas->ascender = ascent * atlas->scale;
    atlas->descender = descent * atlas->scale;
    atlas->gap = lineGap * atlas->scale;

    int glyphCount = 0;
    for (const Range& r : kRanges) glyphCount += r.count;
    // Room for every glyph at this size with some slack; grown until packing succeeds.
    int side = 128;
    while (static_cast<float>(side) * side < glyphCount * (pixelHeight + 4) * (pixelHeight * 0.7f + 4) * 1.3f) side *= 2;
    // At 32 px the estimate for 344 glyphs is about 425,000 pixels, so 512 square is too small and
    // the first try is 1024. A `continue` still doubles the side, so each failed pack moves to the
    // next size until 8192 is passed.
    for (;; side *= 2) {
        if (side > 8192) {
            error = "the glyphs do not fit an atlas at " + std::to_string(pixelHeight) + " px";
            return nullptr;
        }
        std::vector<unsigned char> bitmap(static_cast<size_t>(side) * side);
        stbtt_pack_context pack;
        // The 1 is padding between glyphs, so that filtered sampling does not pick up a
        // neighbour's edge.
        if (!stbtt_PackBegin(&pack, bitmap.data(), side, side, 0, 1, nullptr)) continue;
        std::vector<std::vector<stbtt_packedchar>> packed;
        std::vector<stbtt_pack_range> ranges;
        // These arrays get their full size before their addresses go into the ranges, as stb
        // writes the glyph data through those pointers.
        for (const Range& r : kRanges) packed.emplace_back(static_cast<size_t>(r.count));
        for (size_t i = 0; i < std::size(kRanges); ++i) {
            stbtt_pack_range pr{};
            pr.font_size = pixelHeight;
            pr.first_unicode_codepoint_in_range = kRanges[i].first;
            pr.num_chars = kRanges[i].count;
            pr.chardata_for_range = packed[i].data();
            ranges.push_back(pr);
        }
        int ok = stbtt_PackFontRanges(&pack, data, 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (!ok) continue;
        atlas->bitmapWidth = atlas->bitmapHeight = side;
        atlas->pixels = std::move(bitmap);
        for (size_t i = 0; i < std::size(kRanges); ++i)
            for (int c = 0; c < kRanges[i].count; ++c) {
                const stbtt_packedchar& pc = packed[i][static_cast<size_t>(c)];
                Glyph g;
                g.left = pc.xoff;
                g.right = pc.xoff2;
                // stb measures y downwards from the baseline and Glyph upwards, hence the sign
                // change: an offset of -20 becomes a top of 20.
                g.top = -pc.yoff;
                g.bottom = -pc.yoff2;
                // Pixel positions become fractions of the side: x0 = 64 in a 512 bitmap gives
                // 0.125.
                g.u0 = static_cast<float>(pc.x0) / side;
                g.v0 = static_cast<float>(pc.y0) / side;
                g.u1 = static_cast<float>(pc.x1) / side;
                g.v1 = static_cast<float>(pc.y1) / side;
                g.advance = pc.xadvance;
                atlas->glyphs[static_cast<uint32_t>(kRanges[i].first + c)] = g;
            }
        // '?' lies in the first range, so this finds an existing entry and does not insert an
        // empty glyph.
        atlas->fallback = atlas->glyphs['?'];
        return atlas;
    }
}

const FontAtlas::Glyph& FontAtlas::Find(uint32_t codepoint) const {
    // The map has an entry for each code point in kRanges, so the fallback serves those outside
    // the ranges.
    auto it = glyphs.find(codepoint);
    return it != glyphs.end() ? it->second : fallback;
}

// stb answers in font units, so the result needs the same scale as the metrics. The order of the
// pair matters.
float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
    return scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info->font, static_cast<int>(left), static_cast<int>(right)));
}

}  // namespace Engine
