/*
 * Converts colours to and from hex text and compares them with a tolerance. Parsing goes from
 * digit pairs to bytes to FromBytes, while writing goes back through ToByte.
 */
#include "engine/math/Colour.h"

#include <cmath>
#include <ostream>

namespace Engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int ToByte(float channel) {
    // NaN is replaced first because Clamp01 would pass it on to lround. A channel of 0.5 gives
    // 127.5, which rounds to 128 and prints as "80".
    return static_cast<int>(std::lround(Mathf::Clamp01(std::isnan(channel) ? 0.0f : channel) * 255.0f));
}
}  // namespace

bool Colour::operator==(const Colour& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

std::optional<Colour> Colour::FromHex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    int bytes[4] = {0, 0, 0, 255};
    // The pairs start at i + 1 to skip '#', and the length check keeps i + 2 in range. Seven
    // characters leave the alpha byte at 255.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Colour::ToHex(bool includeAlpha) const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    int channels[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    for (int i = 0; i < (includeAlpha ? 4 : 3); ++i) {
        out += digits[channels[i] >> 4];
        out += digits[channels[i] & 15];
    }
    return out;
}

std::ostream& operator<<(std::ostream& os, const Colour& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace Engine
