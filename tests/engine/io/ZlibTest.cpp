/*
 * Tests the compression wrapper in both its raw and zlib-wrapped forms, along with its two
 * checksums. Sample makes repeatable input, which is compressed, restored and compared, and the
 * raw output is also read by zlib directly to show that it is a standard stream. Decompression
 * takes a limit on the output size, and failure shows as an empty result, not as partial data.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "engine/io/Zlib.h"

namespace {

using Engine::Zlib;

// The i / 13 term shifts the pattern every 13 bytes, so the data is regular enough to compress
// without being constant: byte 12 is 84 and byte 13 is 91 + 1 = 92.
std::string Sample(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 7 + i / 13) & 0xFF));
    return s;
}

TEST(Zlib, RawStreamsRoundTripAcrossBufferSizes) {
    // 8191 and 8192 sit on either side of a buffer-sized boundary, 0 checks empty input, and
    // 100000 spans many such blocks.
    for (size_t n : {size_t(0), size_t(1), size_t(8191), size_t(8192), size_t(100000)}) {
        std::string bytes = Sample(n);
        std::string raw = Zlib::RawDeflate(bytes);
        auto back = Zlib::RawInflate(raw, bytes.size());
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, bytes) << n;
        // zlib's own raw inflate reads the same stream.
        z_stream s{};
        // Negative window bits tell zlib to expect no header or checksum.
        inflateInit2(&s, -15);
        // The spare byte gives inflate some room even when the expected output is empty.
        std::string out(bytes.size() + 1, '\0');
        s.next_in = reinterpret_cast<Bytef*>(raw.data());
        s.avail_in = static_cast<uInt>(raw.size());
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END) << n;
        EXPECT_EQ(s.total_out, bytes.size());
        inflateEnd(&s);
    }
}

TEST(Zlib, InflateRefusesOverCapTruncatedAndDamagedStreams) {
    std::string bytes = Sample(50000);
    std::string raw = Zlib::RawDeflate(bytes);
    // The limit is inclusive: the exact size passes in the round-trip test, one byte less is
    // refused.
    EXPECT_FALSE(Zlib::RawInflate(raw, bytes.size() - 1)) << "one byte over the cap";
    EXPECT_FALSE(Zlib::RawInflate(raw.substr(0, raw.size() / 2), bytes.size())) << "cut short";
    // The low three bits of 0xFF claim a final block of type 3, which deflate reserves, so the
    // first byte is already invalid.
    EXPECT_FALSE(Zlib::RawInflate(std::string(40, '\xFF'), 1000)) << "not deflate";
    EXPECT_FALSE(Zlib::RawInflate("", 1000)) << "empty";
}

TEST(Zlib, WrappedStreamHasTheDefaultHeaderAndChecksums) {
    std::string bytes = Sample(3000);
    std::string wrapped = Zlib::Compress(bytes);
    // Two header bytes and a four-byte Adler-32 are the least that a wrapped stream carries
    // besides its data.
    ASSERT_GE(wrapped.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(wrapped[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(wrapped[1]), 0x9C);
    EXPECT_EQ(Zlib::Inflate(wrapped, bytes.size()), bytes);
    std::string damaged = wrapped;
    // The compressed data itself is intact, so only checking the trailer can catch this.
    damaged.back() ^= 1;  // Adler-32
    EXPECT_FALSE(Zlib::Inflate(damaged, bytes.size()));
}

TEST(Zlib, ChecksumsOfKnownTexts) {
    EXPECT_EQ(Zlib::Crc32("123456789"), 0xCBF43926u);
    // Empty input returns each checksum's starting value, 0 for CRC-32 and 1 for Adler-32.
    EXPECT_EQ(Zlib::Crc32(""), 0u);
    EXPECT_EQ(Zlib::Adler32("Wikipedia"), 0x11E60398u);
    EXPECT_EQ(Zlib::Adler32(""), 1u);
}

}  // namespace
