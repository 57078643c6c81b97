/*
 * Splits a string with inline tags into runs of uniform style, and collects the same text without
 * its tags. Parse walks the bytes once: ReadTag recognises a tag, the list of open tags is applied
 * over the base style, and whatever isn't a tag is copied as ordinary characters. Counting goes by
 * UTF-8 sequences, so a limit doesn't cut a well-formed one. VisibleLength runs the same parser
 * without a limit, so both agree on what is visible.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace Engine {

namespace {

struct Style {
    Colour colour;
    bool bold = false;
    bool italic = false;
    float size = 14;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned cast is needed because std::tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<Colour> NamedColour(const std::string& name) {
    static const std::pair<const char*, Colour> Names[] = {
        {"white", Colour::White()}, {"black", Colour::Black()},   {"red", Colour::Red()},
        {"green", Colour::Green()}, {"blue", Colour::Blue()},     {"yellow", Colour::Yellow()},
        {"cyan", Colour::Cyan()},   {"magenta", Colour::Magenta()}, {"grey", Colour::Grey()},
        {"gray", Colour::Grey()},   {"orange", Colour{1, 0.5f, 0, 1}},
    };
    // Matching is exact; ReadTag has already lowered the name, so tags may use either case.
    for (auto& [n, c] : Names)
        if (name == n) return c;
    return std::nullopt;
}

// Length in bytes of the UTF-8 sequence starting with this byte.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // Stray continuation bytes and invalid leads count as one byte, which keeps the loops moving
    // forward.
    return 1;
}

enum class TagKind { None, Colour, Bold, Italic, Size };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    Colour colour;
    // A percentage when sizeRelative is set, so 150% is stored as 150.
    float size = 0;
    bool sizeRelative = false;
};

// A supported tag at text[i] ('<'), with its length; none for anything else.
std::optional<std::pair<Tag, size_t>> ReadTag(std::string_view text, size_t i) {
    // The first '>' ends the tag. Spaces are kept in the name, so "a < b > c" holds no tag and
    // stays as typed.
    size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string body = Lower(text.substr(i + 1, close - i - 1));
    Tag tag;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
    }
    std::string name = body, value;
    if (auto eq = body.find('='); eq != std::string::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Quotes are removed only as a matching pair; the length check stops a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    if (name == "b" && value.empty()) tag.kind = TagKind::Bold;
    else if (name == "i" && value.empty()) tag.kind = TagKind::Italic;
    else if (name == "color" || name == "colour") {
        tag.kind = TagKind::Colour;
        if (!tag.closing) {
            std::optional<Colour> c = value.starts_with("#") ? Colour::FromHex(value) : NamedColour(value);
            if (!c) return std::nullopt;
            tag.colour = *c;
        }
    } else if (name == "size") {
        tag.kind = TagKind::Size;
        if (!tag.closing) {
            bool percent = !value.empty() && value.back() == '%';
            std::string digits = percent ? value.substr(0, value.size() - 1) : value;
            char* end = nullptr;
            float v = std::strtof(digits.c_str(), &end);
            // The whole value must be a positive number: "12px" stops at 'p' and is refused, and
            // so is a bare "%".
            if (digits.empty() || end == nullptr || *end != '\0' || v <= 0) return std::nullopt;
            tag.size = v;
            tag.sizeRelative = percent;
        }
    } else {
        return std::nullopt;
    }
    if (tag.closing && !value.empty()) return std::nullopt;
    // The length covers both brackets: "<b>" at 0 closes at 2 and gives 3.
    return std::make_pair(tag, close - i + 1);
}

}  // namespace

int RichText::CodePoints(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); i += SequenceLength(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

RichText::Result RichText::Parse(std::string_view text, bool rich, const Colour& colour, float size, bool bold,
                                 bool italic, int maxVisible) {
    Result result;
    const Style base{colour, bold, italic, size};
    std::vector<Tag> open;
    auto styleNow = [&] {
        Style s = base;
        for (const Tag& t : open) {
            switch (t.kind) {
                case TagKind::Colour: s.colour = t.colour; break;
                case TagKind::Bold: s.bold = true; break;
                case TagKind::Italic: s.italic = true; break;
                // A percentage applies to the size reached so far, so the order of the open tags
                // matters: base 20 with 150% and then 50% inside it gives 30, then 15.
                case TagKind::Size: s.size = t.sizeRelative ? s.size * t.size / 100.0f : t.size; break;
                case TagKind::None: break;
            }
        }
        return s;
    };
    UITextRun current{{}, colour, bold, italic, size};
    auto restyle = [&] {
        // Skipping empty text keeps adjacent tags from producing empty runs.
        if (!current.text.empty()) result.runs.push_back(current);
        Style s = styleNow();
        current = UITextRun{{}, s.colour, s.bold, s.italic, s.size};
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            if (auto tag = ReadTag(text, i)) {
                const Tag& t = tag->first;
                if (t.closing) {
                    // Closes the newest tag of the same kind even if others opened later:
                    // "<b><i></b>" leaves italic on. A closing tag without a partner changes no
                    // style but is still removed from the text.
                    for (size_t k = open.size(); k-- > 0;)
                        if (open[k].kind == t.kind) {
                            open.erase(open.begin() + static_cast<long>(k));
                            break;
                        }
                } else {
                    open.push_back(t);
                }
                restyle();
                i += tag->second;
                continue;
            }
        }
        // Nothing more shows once the limit is reached.
        if (maxVisible >= 0 && result.characters >= maxVisible) break;
        // Limits a sequence cut off at the end of the text to the bytes that are there; it still
        // counts as one character.
        size_t len = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        current.text.append(text.substr(i, len));
        result.plain.append(text.substr(i, len));
        ++result.characters;
        i += len;
    }
    // Text after the last tag has no restyle call to store it, so it is added here.
    if (!current.text.empty()) result.runs.push_back(current);
    return result;
}

// The style arguments are arbitrary, as they don't affect the count.
int RichText::VisibleLength(std::string_view text, bool rich) {
    return Parse(text, rich, Colour::White(), 14, false, false, -1).characters;
}

}  // namespace Engine
