/*
 * Turns a label's fields into one draw item holding plain text and styled runs. AppendDrawItems
 * starts from the graphic's base item, has RichText split the markup, adjusts the run colours and
 * moves the results into the item. VisibleText runs the same parser but keeps only the plain text.
 * Neither caches the result, so each call parses the text again.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/UIDrawItem.h"

namespace Engine {

namespace {
// The style is a single enum value and not a set of flags, so BoldAndItalic has to be tested in
// both helpers.
bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }
bool IsItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldAndItalic; }
}  // namespace

std::string Text::VisibleText() const {
    // Bold and italic can be false here because they affect only the runs, which are dropped.
    return RichText::Parse(text, supportRichText, colour, static_cast<float>(fontSize), false, false, maxVisibleCharacters).plain;
}

void Text::AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const {
    UIDrawItem item = BaseItem(layout, groupAlpha);
    item.kind = UIDrawItem::Kind::Text;
    float px = item.scaleFactor;
    Colour c = item.colour;
    // The base size goes in already scaled, to agree with item.fontSize below: 14 at a scale
    // factor of 2 is parsed as 28.
    RichText::Result parsed = RichText::Parse(text, supportRichText, c, static_cast<float>(fontSize) * px, IsBold(fontStyle),
                                              IsItalic(fontStyle), maxVisibleCharacters);
    // Markup colours take the graphic's alpha and tint too.
    for (auto& run : parsed.runs)
        if (!(run.colour == c)) run.colour = Colour{run.colour.r * tint.r, run.colour.g * tint.g, run.colour.b * tint.b,
                                                    run.colour.a * c.a};
    item.text = std::move(parsed.plain);
    // The recolouring has to be finished by now, since parsed gives up its contents here.
    item.runs = std::move(parsed.runs);
    item.font = font.empty() ? DefaultFont : font;
    item.fontSize = static_cast<float>(fontSize) * px;
    item.fontStyle = fontStyle;
    item.alignment = alignment;
    item.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    item.clipVertical = verticalOverflow == VerticalWrapMode::Truncate;
    item.lineSpacing = lineSpacing;
    out.push_back(std::move(item));
}

}  // namespace Engine

// The numbers repeat those of the enum declarations, so a change to one must be made in both.
AERO_ENUM(Engine::TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                               {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                               {"LowerRight", 8}});
AERO_ENUM(Engine::FontStyle, {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
AERO_ENUM(Engine::HorizontalWrapMode, {{"Wrap", 0}, {"Overflow", 1}});
AERO_ENUM(Engine::VerticalWrapMode, {{"Truncate", 0}, {"Overflow", 1}});

AERO_TYPE(Engine::Text, "Engine.Text", Engine::Graphic) {
    t.Field("text", &Engine::Text::text);
    t.Field("font", &Engine::Text::font);
    t.Field("fontSize", &Engine::Text::fontSize);
    t.Field("fontStyle", &Engine::Text::fontStyle);
    t.Field("alignment", &Engine::Text::alignment);
    t.Field("supportRichText", &Engine::Text::supportRichText);
    t.Field("lineSpacing", &Engine::Text::lineSpacing);
    t.Field("horizontalOverflow", &Engine::Text::horizontalOverflow);
    t.Field("verticalOverflow", &Engine::Text::verticalOverflow);
    t.Field("maxVisibleCharacters", &Engine::Text::maxVisibleCharacters);
    t.Operation("SetText", &Engine::Text::SetText);
}
