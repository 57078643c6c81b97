#pragma once
// MD5 digests (RFC 1321), for identifiers that services expect in that form, never for security.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;
    static Digest Hash(std::string_view bytes);
    // Two hexadecimal digits per byte, in byte order.
    static std::string ToHexUpper(const Digest& digest);
    static std::string ToHexLower(const Digest& digest);
};

}  // namespace Engine
