/*
 * Turns styled text runs into positioned glyph quads. BreakLines decodes the runs, gives each kept
 * codepoint a face and an advance, and splits the result into lines. Build stacks those lines in
 * the item's rectangle and emits a quad per visible glyph, while Measure uses the same breaking
 * with wrap off. Nothing is kept between calls: faces come from the caller's FaceSource, and the
 * atlas pointers it returns end up in the quads, so the atlases must outlive them.
 */
#include "engine/backend/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/FontAtlas.h"

namespace Engine {
namespace {

struct Item {
    uint32_t codepoint;
    // Index into the item's runs, from which Build takes the glyph's colour.
    size_t run;
    TextLayout::Face face;
    float advance = 0;  // kerning with the previous item included
};

struct Line {
    std::vector<Item> items;
    float width = 0;
};

// Decodes UTF-8, replacing malformed bytes with U+FFFD ('?' in the atlas).
std::vector<uint32_t> Decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Continuation bytes expected after the lead byte: 0xC3 >> 5 is 6, so one follows. A stray
        // continuation byte such as 0x80 matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string fails here too, which keeps the reads below
        // inside s.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. C3 A9 gives 3, then 3 << 6 | 0x29, which is U+00E9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n >> 6) != 2) bad = true;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(bad ? 0xFFFD : cp);
        // After a bad sequence only its first byte is skipped, so a valid character that starts
        // inside it is still decoded.
        i += bad ? 1 : static_cast<size_t>(extra) + 1;
    }
    return out;
}

float LineWidth(const std::vector<Item>& items) {
    float w = 0;
    for (const Item& it : items) w += it.advance;
    // Trailing spaces take no room when aligning.
    for (auto it = items.rbegin(); it != items.rend() && it->codepoint == ' '; ++it) w -= it->advance;
    return w;
}

// Returns at least one line, even for empty text. A run whose face has no atlas is skipped whole,
// its newlines included, so each kept Item has an atlas that Build can dereference.
std::vector<Line> BreakLines(const UIDrawItem& item, const TextLayout::FaceSource& faces) {
    std::vector<Line> lines(1);
    const float limit = item.rect.width;
    uint32_t previous = 0;
    const FontAtlas* previousAtlas = nullptr;
    for (size_t r = 0; r < item.runs.size(); ++r) {
        const UITextRun& run = item.runs[r];
        TextLayout::Face face = faces(run.bold, run.italic, run.size);
        if (face.atlas == nullptr) continue;
        for (uint32_t cp : Decode(run.text)) {
            if (cp == '\n') {
                lines.emplace_back();
                // Stops kerning from reaching across the line break.
                previous = 0;
                continue;
            }
            if (cp == '\r') continue;
            Item it{cp, r, face};
            it.advance = face.atlas->Find(cp).advance * face.scale;
            // The pair is looked up in one atlas, so neighbours from different atlases get no
            // kerning. Two runs that share an atlas are kerned across their border.
            if (previous != 0 && previousAtlas == face.atlas) it.advance += face.atlas->Kerning(previous, cp) * face.scale;
            previous = cp;
            previousAtlas = face.atlas;
            Line& line = lines.back();
            line.items.push_back(it);
            // A space may hang past the limit, and a lone item stays even when it is too wide,
            // since breaking before it would only leave an empty line above.
            if (!item.wrap || cp == ' ' || LineWidth(line.items) <= limit || line.items.size() == 1) continue;
            // Break after the last space; a word longer than the line breaks where it overflows.
            size_t cut = line.items.size() - 1;
            // The scan starts just before the item added last. If the d of "ab cd" overflows, k
            // stops at 2 and cut becomes 3, so "cd" moves down; in "abcde" cut stays 4 and only
            // the e moves.
            for (size_t k = line.items.size() - 1; k-- > 0;)
                if (line.items[k].codepoint == ' ') {
                    cut = k + 1;
                    break;
                }
            Line next;
            next.items.assign(line.items.begin() + static_cast<long>(cut), line.items.end());
            line.items.erase(line.items.begin() + static_cast<long>(cut), line.items.end());
            while (!line.items.empty() && line.items.back().codepoint == ' ') line.items.pop_back();
            // The first item of the new line no longer follows anything, so its advance is reset
            // to the plain one without kerning.
            if (!next.items.empty()) next.items.front().advance = next.items.front().face.atlas->Find(next.items.front().codepoint).advance * next.items.front().face.scale;
            // This can reallocate lines, so the reference held in line must not be used
            // afterwards.
            lines.push_back(std::move(next));
        }
    }
    for (Line& l : lines) l.width = LineWidth(l.items);
    return lines;
}

}  // namespace

// With wrap off only '\n' breaks lines, and the widest one counts; no text gives 0.
float TextLayout::Measure(const std::vector<UITextRun>& runs, const FaceSource& faces) {
    UIDrawItem item;
    item.runs = runs;
    item.wrap = false;
    float widest = 0;
    for (const Line& l : BreakLines(item, faces)) widest = std::max(widest, l.width);
    return widest;
}

std::vector<TextQuad> TextLayout::Build(const UIDrawItem& item, const FaceSource& faces) {
    std::vector<TextQuad> quads;
    std::vector<Line> lines = BreakLines(item, faces);

    // Line boxes from the tallest face on each line (an empty line takes the item's size).
    Face base = faces(false, false, item.fontSize);
    std::vector<float> ascents, heights;
    float total = 0;
    for (const Line& l : lines) {
        float asc = 0, desc = 0, gap = 0;
        for (const Item& it : l.items) {
            asc = std::max(asc, it.face.atlas->ascent() * it.face.scale);
            desc = std::min(desc, it.face.atlas->descent() * it.face.scale);
            gap = std::max(gap, it.face.atlas->lineGap() * it.face.scale);
        }
        if (l.items.empty() && base.atlas != nullptr) {
            asc = base.atlas->ascent() * base.scale;
            desc = base.atlas->descent() * base.scale;
            gap = base.atlas->lineGap() * base.scale;
        }
        // desc is zero or below, so subtracting it adds the depth under the baseline: ascent 12,
        // descent -3 and gap 1 give 16 before line spacing.
        float h = (asc - desc + gap) * item.lineSpacing;
        ascents.push_back(asc);
        heights.push_back(h);
        total += h;
    }

    int anchor = static_cast<int>(item.alignment);
    // The alignment value is read as a cell of a three by three grid: 5 gives column 2 and row 1,
    // which is right and middle.
    int column = anchor % 3, row = anchor / 3;
    const Rect& r = item.rect;
    // Upper edge of the text block, y up. In a rectangle from 0 to 100 with a total of 40 it is
    // 100, 70 or 40 for rows 0, 1 and 2.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
    float y = top;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Only the baseline is rounded to a whole pixel. y keeps its fraction, so rounding does
        // not add up from line to line.
        float baseline = std::round(y - ascents[i]);
        y -= heights[i];
        // Truncation drops lines whose baseline falls below the rectangle; descenders may overhang.
        if (item.clipVertical && baseline < r.yMin() - 0.5f) break;
        float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
        x = std::round(x);
        for (const Item& it : line.items) {
            const FontAtlas::Glyph& g = it.face.atlas->Find(it.codepoint);
            float pen = x + (it.advance - g.advance * it.face.scale);  // kerning moves the pen before the glyph
            if (g.right > g.left && it.codepoint != ' ') {
                TextQuad q;
                q.atlas = it.face.atlas;
                q.min = {pen + g.left * it.face.scale, baseline + g.bottom * it.face.scale};
                q.max = {pen + g.right * it.face.scale, baseline + g.top * it.face.scale};
                q.uvTopLeft = {g.u0, g.v0};
                q.uvBottomRight = {g.u1, g.v1};
                q.colour = item.runs[it.run].colour;
                q.fakeBold = it.face.fakeBold;
                q.slant = it.face.fakeItalic ? 0.2f : 0.0f;
                quads.push_back(q);
            }
            // Glyphs without a quad advance the pen too, which is how spaces take up room.
            x += it.advance;
        }
    }
    return quads;
}

}  // namespace Engine
