#pragma once
// UTF-8 text as code points, their UTF-16 length, and culture-invariant lower case.
#include <string>
#include <string_view>

namespace Engine {

class Utf8 {
public:
    // A byte that does not start a well-formed sequence reads as U+FFFD.
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view codePoints);
    // 2 outside the basic multilingual plane, otherwise 1.
    static size_t Utf16Units(char32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }
    // Simple (one to one) lower-case mapping of the Latin, Greek, Cyrillic, Armenian, Georgian, full-width and
    // Deseret letters; every other code point maps to itself.
    static char32_t ToLowerInvariant(char32_t c);
};

}  // namespace Engine
