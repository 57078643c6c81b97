#pragma once
// Splits a label's text with markup (<color>, <b>, <i>, <size>) into styled runs and counts its visible characters.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Colour.h"

namespace Engine {

struct UITextRun {
    std::string text;  // UTF-8, no markup
    Colour colour = Colour::White();
    bool bold = false;
    bool italic = false;
    float size = 14;
};

class RichText {
public:
    struct Result {
        std::vector<UITextRun> runs;
        std::string plain;   // the visible text without markup
        int characters = 0;  // code points outside markup, before the visible limit
    };
    // `maxVisible` < 0 shows everything; markup is read only when `rich` is set (otherwise it is literal text).
    // Unknown tags and unclosed '<' stay literal; closing tags pop the last matching style.
    static Result Parse(std::string_view text, bool rich, const Colour& colour, float size, bool bold, bool italic,
                        int maxVisible = -1);
    // Code points outside supported markup.
    static int VisibleLength(std::string_view text, bool rich = true);
    // Code points of a UTF-8 string.
    static int CodePoints(std::string_view text);
};

}  // namespace Engine
