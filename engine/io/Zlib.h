#pragma once
// zlib's raw streams, its wrapped compress and the two checksums, behind plain byte strings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Zlib {
public:
    // Inflates a raw deflate stream (no header). None when the stream is damaged, would produce more than
    // `maxOutput` bytes, or ends before its final block.
    static std::optional<std::string> RawInflate(std::string_view raw, size_t maxOutput);
    // Inflates a zlib-wrapped stream, checking its header and Adler-32; a preset dictionary is refused.
    static std::optional<std::string> Inflate(std::string_view wrapped, size_t maxOutput);
    // Raw deflate at the default level.
    static std::string RawDeflate(std::string_view bytes);
    // A zlib-wrapped stream at the default level (header 0x78 0x9C).
    static std::string Compress(std::string_view bytes);
    static uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
    static uint32_t Adler32(std::string_view bytes);
};

}  // namespace Engine
