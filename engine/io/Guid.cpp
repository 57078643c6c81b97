/*
 * Fills 16 bytes from random_device, sets the version and variant bits and writes the result as
 * hexadecimal text.
 */
#include "engine/io/Guid.h"

#include <array>
#include <cstdint>
#include <random>

namespace Engine {

std::string Guid::NewV4() {
    // random_device reads the kernel's source here; a seeded engine would repeat ids across installs.
    std::random_device source;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t v = source();
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    // The other bits stay random: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Each byte gives two digits, so the hyphens follow digits 8, 12, 16 and 20.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace Engine
