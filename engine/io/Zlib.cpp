/*
 * Wraps zlib's streaming calls so that a whole byte string goes in and a whole one comes out. Raw
 * and wrapped streams share InflateWith and DeflateWith and differ only in the windowBits passed.
 * Both loops work through a fixed stack buffer and append each filled part to the result.
 * Inflating gives either the complete output or none, never a partial string.
 */
#include "engine/io/Zlib.h"

#include <zlib.h>

namespace Engine {

namespace {

constexpr size_t BufferSize = 8192;

// windowBits -15 for raw streams, 15 for wrapped ones.
std::optional<std::string> InflateWith(std::string_view input, size_t maxOutput, int windowBits) {
    // Zeroing leaves the allocator fields null, which makes zlib use its default allocator.
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;
    std::string out;
    unsigned char buffer[BufferSize];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = BufferSize;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) break;
        size_t produced = BufferSize - stream.avail_out;
        // Checked before appending, so out never grows past the limit. Output of exactly maxOutput
        // bytes is accepted: with a limit of 10 and 8 bytes so far, 2 more pass and 3 fail.
        if (out.size() + produced > maxOutput) {
            status = Z_BUF_ERROR;
            break;
        }
        out.append(reinterpret_cast<char*>(buffer), produced);
        // Out of input without the final block: the stream is cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && produced == 0)) {
            status = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    // Z_STREAM_END is the one status that means the final block was reached, so each early exit
    // above ends up here as none.
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

std::string DeflateWith(std::string_view input, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    unsigned char buffer[BufferSize];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    int status = Z_OK;
    do {
        stream.next_out = buffer;
        stream.avail_out = BufferSize;
        // All input is already supplied, so Z_FINISH is used from the first pass, and Z_OK means
        // the buffer filled up. 20000 bytes of output take three passes: 8192, 8192 and 3616.
        status = deflate(&stream, Z_FINISH);
        out.append(reinterpret_cast<char*>(buffer), BufferSize - stream.avail_out);
    } while (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out == 0));
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::optional<std::string> Zlib::RawInflate(std::string_view raw, size_t maxOutput) {
    return InflateWith(raw, maxOutput, -15);
}

std::optional<std::string> Zlib::Inflate(std::string_view wrapped, size_t maxOutput) {
    return InflateWith(wrapped, maxOutput, 15);
}

std::string Zlib::RawDeflate(std::string_view bytes) { return DeflateWith(bytes, -15); }

std::string Zlib::Compress(std::string_view bytes) { return DeflateWith(bytes, 15); }

// Passing an earlier result as crc continues it: Crc32(b, Crc32(a)) equals the checksum of a
// followed by b.
uint32_t Zlib::Crc32(std::string_view bytes, uint32_t crc) {
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Starts from 1, the initial value Adler-32 defines, so empty input gives 1.
uint32_t Zlib::Adler32(std::string_view bytes) {
    return static_cast<uint32_t>(
        adler32(1, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace Engine
