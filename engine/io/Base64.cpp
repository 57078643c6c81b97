/*
 * Converts raw bytes to base64 text and back, three bytes to four characters at a time. Both
 * directions gather a group in the low 24 bits of an integer and cut it apart again, in steps of
 * six or eight bits. Decoding works out the padding first and then checks each group as it goes,
 * so a failure drops the output built so far.
 */
#include "engine/io/Base64.h"

#include <cstdint>

namespace Engine {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                     static_cast<uint8_t>(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One leftover byte fills two characters, the second ending in four zero bits: "A" is 65,
        // which splits into 16 and 16 and gives "QQ==".
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text, std::string& error) {
    if (text.size() % 4 != 0) {
        error = "length " + std::to_string(text.size()) + " is not a multiple of 4";
        return std::nullopt;
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // For "Q===" padding is 2, so the '=' at k = 1 is refused.
                if (!last || k < 4 - padding) {
                    error = "padding at position " + std::to_string(i + k) + " before the end";
                    return std::nullopt;
                }
                // Zero bits take the place of the padding, so the real bytes keep their positions
                // in v.
                v <<= 6;
                continue;
            }
            int s = Sextet(c);
            if (s < 0) {
                error = "character at position " + std::to_string(i + k) + " is not base64";
                return std::nullopt;
            }
            v = v << 6 | static_cast<uint32_t>(s);
        }
        size_t bytes = last ? 3 - padding : 3;
        // Two '=' leave one byte, so the low 16 bits must be zero: "QR==" gives v = 0x411000 and
        // is refused. Otherwise several texts would decode to the same byte.
        if (last && padding > 0 && (v & ((1u << (8 * padding)) - 1)) != 0) {
            error = "bits after the last byte are not zero";
            return std::nullopt;
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        if (bytes > 1) out += static_cast<char>(v >> 8 & 0xFF);
        if (bytes > 2) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace Engine
