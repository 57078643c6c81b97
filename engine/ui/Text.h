#pragma once
// A label: text with optional markup, font, size, alignment and a limit on how many characters show.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    static constexpr const char* DefaultFont = "fonts/DejaVuSans.ttf";

    std::string text;
    // Content path of a TrueType font; empty uses the default one.
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // How many characters outside markup show; negative shows all.
    int maxVisibleCharacters = -1;

    void SetText(const std::string& value) { text = value; }
    // The text as shown: markup removed, cut at the visible limit.
    std::string VisibleText() const;
    // Characters outside markup in the whole text.
    int characterCount() const { return RichText::VisibleLength(text, supportRichText); }

    void AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const override;
};

}  // namespace Engine
