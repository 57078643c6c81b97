#pragma once
// Places the glyphs of a label's styled runs inside its rectangle: line breaks, word wrap, alignment, truncation.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Colour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIDrawItem.h"

namespace Engine {

class FontAtlas;

struct TextQuad {
    const FontAtlas* atlas = nullptr;
    // Screen corners, y up: bottom-left and top-right.
    Vector2 min, max;
    // Bitmap coordinates of the top-left and bottom-right.
    Vector2 uvTopLeft, uvBottomRight;
    Colour colour;
    // Synthesised styles for fonts without a bold or italic face.
    bool fakeBold = false;
    float slant = 0;  // x shift per pixel of height
};

class TextLayout {
public:
    struct Face {
        const FontAtlas* atlas = nullptr;
        float scale = 1;  // run size / atlas size
        bool fakeBold = false;
        bool fakeItalic = false;
    };
    // The face for a style at a pixel size (an atlas of the nearest baked size).
    using FaceSource = std::function<Face(bool bold, bool italic, float size)>;

    static std::vector<TextQuad> Build(const UIDrawItem& item, const FaceSource& faces);
    // Width of one line of plain text (tests, measuring).
    static float Measure(const std::vector<UITextRun>& runs, const FaceSource& faces);
};

}  // namespace Engine
