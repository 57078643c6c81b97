/*
 * Turns the bytes of an animated PNG into full-canvas pictures, one per frame. ProcessPNGChunks
 * walks the chunks and inflates each frame's scanlines; a Composer then takes the frames in file
 * order, rebuilds their pixels and blends them onto its canvas, and BuildFramePng wraps a canvas
 * as a PNG file. Each picture builds on the canvas left by the frame before, so frames must not be
 * skipped or reordered. GetBasicPNGInfo reads just the delays and inflates nothing.
 */
#include "game/crosspromo/IASApngRebuild.h"

#include <algorithm>
#include <cstring>

#include "engine/io/Zlib.h"

namespace {

using Meta = IAS_Manager::ImageMetaData;
using Frame = IAS_Manager::FrameData;

// PNG integers are big-endian. The cast through uint8_t stops a signed char from spreading its
// sign bit into the higher bytes. The caller must have checked that four bytes exist at this
// offset.
uint32_t ReadU32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint16_t ReadU16(std::string_view b, size_t at) { return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1])); }

void AppendU32(std::string& out, uint32_t v) {
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// Delays are unsigned; a denominator of 0 means hundredths.
float FrameTime(uint16_t numerator, uint16_t denominator) {
    return float(numerator) / float(denominator == 0 ? 100 : denominator);
}

// Table for the reflected CRC-32 that PNG uses, built on first use and shared afterwards. Entry
// 128, for example, shifts down to 1 in seven rounds and becomes 0xEDB88320 in the eighth.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Both views point into the file's bytes, so a chunk is valid only as long as those bytes are.
struct Chunk {
    std::string_view type;
    std::string_view data;
};

// Walks the chunks after the signature; false at the first one whose length runs past the end.
template <typename Visit>
bool ForEachChunk(std::string_view bytes, Visit&& visit) {
    // The walk starts past the 8-byte signature, which the callers have already compared.
    size_t at = 8;
    while (at < bytes.size()) {
        // A chunk takes at least 12 bytes: length, type and CRC at 4 each. The length counts the
        // data alone.
        if (bytes.size() - at < 12) return false;
        uint64_t length = ReadU32(bytes, at);
        // The sum is made in 64 bits, so a length near 4 GiB cannot wrap around and pass the test.
        if (length + 12 > uint64_t(bytes.size() - at)) return false;
        Chunk chunk{bytes.substr(at + 4, 4), bytes.substr(at + 8, size_t(length))};
        at += size_t(length) + 12;
        // A visitor returning false ends the walk early, yet the result is still true: false is
        // kept for a chunk that runs past the end. Callers must therefore record their own errors.
        if (!visit(chunk)) return true;
    }
    return true;
}

// Each row carries one filter byte ahead of its pixels: 10 by 2 pixels at 4 bytes each give 2 *
// (40 + 1) = 82. The 64-bit arithmetic keeps large sizes from wrapping.
uint64_t ScanlineBytes(uint32_t width, uint32_t height, int bpp) {
    return uint64_t(height) * (uint64_t(width) * uint64_t(bpp) + 1);
}

}  // namespace

const std::array<uint8_t, 8> IASApngRebuild::pngHeader = {137, 80, 78, 71, 13, 10, 26, 10};

// Counts whole bytes per pixel at 8 bits a sample: grey 1, RGB 3, palette index 1, grey with alpha
// 2, RGBA 4. ProcessPNGChunks refuses other depths and colour types before their pixels are used.
int IASApngRebuild::BytesPerPixel(uint8_t colorType) {
    switch (colorType) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

std::vector<float> IASApngRebuild::GetBasicPNGInfo(std::string_view bytes) {
    std::vector<float> times;
    if (bytes.size() < 8 || std::memcmp(bytes.data(), pngHeader.data(), 8) != 0) return times;
    bool tooMany = false;
    ForEachChunk(bytes, [&](const Chunk& c) {
        if (c.type != "fcTL") return true;
        // An fcTL too short to hold its fields is passed over here, while ProcessPNGChunks treats
        // it as an error.
        if (c.data.size() < 26) return true;
        // Exactly MaxFrames delays are accepted; one more stops the walk and empties the list.
        if (times.size() == MaxFrames) {
            tooMany = true;
            return false;
        }
        times.push_back(FrameTime(ReadU16(c.data, 20), ReadU16(c.data, 22)));
        return true;
    });
    if (tooMany) times.clear();
    return times;
}

IASApngRebuild::Chunks IASApngRebuild::ProcessPNGChunks(std::string_view bytes) {
    Chunks out;
    // Records the error, drops the frames gathered so far and returns false, so a visitor can
    // return it directly and stop the walk.
    auto fail = [&out](std::string error) {
        out.frameData.clear();
        out.error = std::move(error);
        return false;
    };
    if (bytes.size() < 8 || std::memcmp(bytes.data(), pngHeader.data(), 8) != 0) {
        out.error = "Invalid PNG! The loaded image was not a valid PNG/APNG format.";
        return out;
    }
    Meta& meta = out.imageMetaData;
    bool haveHeader = false;
    int bpp = 1;
    std::string run;
    std::string_view runType;
    // Points into out.frameData, whose storage may move when a frame is added, so it is set again
    // after every push_back.
    Frame* current = nullptr;

    // A finished run of image data: check its zlib header, inflate its body to exactly the frame's size.
    auto endRun = [&]() {
        if (runType.empty()) return true;
        // Cleared first, so that the next data chunk starts a new run.
        runType = {};
        // Two bytes of zlib header and four of checksum are the least a stream can have around its
        // body.
        if (run.size() < 6) return fail("Invalid PNG! Image data is too short.");
        uint8_t cmf = uint8_t(run[0]), flg = uint8_t(run[1]);
        // The header must name deflate with a window of at most 32 KiB, be a multiple of 31 when
        // read as one 16-bit number, and ask for no preset dictionary. 0x78 0x9C passes: 0x789C is
        // 30876, or 31 * 996.
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
            return fail("Invalid PNG! Image data has an unsupported zlib header.");
        uint64_t expected = ScanlineBytes(current->width, current->height, bpp);
        // The raw inflater wants only the deflate body, so the header and the trailing checksum
        // are cut off. The expected size serves as the output limit.
        auto inflated = DecompressDatastream(std::string_view(run).substr(2, run.size() - 6), size_t(expected));
        if (!inflated || inflated->size() != expected)
            return fail("Invalid PNG! Image data does not inflate to the frame's size.");
        if (!current->decompressedImageData.empty()) return fail("Invalid PNG! A frame has two runs of image data.");
        current->zlibHeaderData = run.substr(0, 2);
        current->decompressedImageData = std::move(*inflated);
        run.clear();
        return true;
    };

    bool ended = ForEachChunk(bytes, [&](const Chunk& c) {
        bool isData = c.type == "IDAT" || c.type == "fdAT";
        if (!haveHeader && c.type != "IHDR") return fail("Invalid PNG! IHDR is not the first chunk.");
        if (isData && !current) return fail("Invalid PNG! fcTL information missing before image data chunk!");
        // One frame's stream may be split over several chunks, so it is inflated only when another
        // chunk type follows. This must come before the fcTL branch moves current on, or the data
        // would go to the wrong frame.
        if (!runType.empty() && c.type != runType && !endRun()) return false;
        if (c.type == "IHDR") {
            if (haveHeader || c.data.size() != 13) return fail("Invalid PNG! Bad IHDR chunk.");
            haveHeader = true;
            meta.width = ReadU32(c.data, 0);
            meta.height = ReadU32(c.data, 4);
            meta.bitDepth = uint8_t(c.data[8]);
            meta.colorType = uint8_t(c.data[9]);
            meta.compressionMethod = uint8_t(c.data[10]);
            meta.filterMethod = uint8_t(c.data[11]);
            meta.interlaceMethod = uint8_t(c.data[12]);
            if (meta.width < 1 || meta.height < 1 || meta.width > MaxSide || meta.height > MaxSide ||
                uint64_t(meta.width) * meta.height > MaxPixels)
                return fail("Invalid PNG! The image is larger than allowed.");
            bool knownType = meta.colorType == 0 || meta.colorType == 2 || meta.colorType == 3 ||
                             meta.colorType == 4 || meta.colorType == 6;
            // With 8 bits a sample and no interlacing, each pixel is a whole number of bytes and
            // the rows come in order, which ReconstructFrame depends on.
            if (meta.bitDepth != 8 || !knownType || meta.compressionMethod != 0 || meta.filterMethod != 0 ||
                meta.interlaceMethod != 0)
                return fail("Invalid PNG! Only 8-bit, non-interlaced images can be animated.");
            bpp = BytesPerPixel(meta.colorType);
        } else if (c.type == "PLTE") {
            meta.colorPaletteBytes = std::string(c.data);
        } else if (c.type == "tRNS") {
            meta.transparencyInfoBytes = std::string(c.data);
            // The meaning of tRNS depends on the colour type: an alpha per palette entry for type
            // 3, a single transparent colour for types 2 and 0. The other types carry their own
            // alpha and leave the list empty.
            meta.chromaKeyValues.clear();
            if (meta.colorType == 3) {
                for (char v : c.data) meta.chromaKeyValues.push_back(uint8_t(v));
            } else if (meta.colorType == 2) {
                if (c.data.size() < 6) return fail("Invalid PNG! Bad tRNS chunk.");
                for (size_t i = 0; i < 3; ++i) meta.chromaKeyValues.push_back(ReadU16(c.data, i * 2));
            } else if (meta.colorType == 0) {
                if (c.data.size() < 2) return fail("Invalid PNG! Bad tRNS chunk.");
                meta.chromaKeyValues.push_back(ReadU16(c.data, 0));
            }
        } else if (c.type == "fcTL") {
            if (c.data.size() < 26) return fail("Invalid PNG! Bad fcTL chunk.");
            if (out.frameData.size() == MaxFrames) return fail("Invalid PNG! Too many frames.");
            // Two fcTL chunks in a row would leave the earlier frame empty.
            if (current && current->decompressedImageData.empty())
                return fail("Invalid PNG! A frame has no image data.");
            Frame f;
            f.width = ReadU32(c.data, 4);
            f.height = ReadU32(c.data, 8);
            f.x = ReadU32(c.data, 12);
            f.y = ReadU32(c.data, 16);
            f.frameTime = FrameTime(ReadU16(c.data, 20), ReadU16(c.data, 22));
            f.clearFlag = uint8_t(c.data[24]);
            f.blendOperation = uint8_t(c.data[25]);
            // The 64-bit sums keep a huge offset from wrapping back inside the canvas; the
            // Composer later uses these values as memory offsets.
            if (f.width < 1 || f.height < 1 || uint64_t(f.x) + f.width > meta.width ||
                uint64_t(f.y) + f.height > meta.height || f.clearFlag > 2 || f.blendOperation > 1)
                return fail("Invalid PNG! A frame lies outside the canvas.");
            out.frameData.push_back(std::move(f));
            current = &out.frameData.back();
        } else if (c.type == "IDAT") {
            if (runType.empty()) {
                // IDAT must belong to the first frame, so a file whose default image stands
                // outside the animation, with no fcTL before it, is refused.
                if (out.frameData.size() != 1 || !current->decompressedImageData.empty())
                    return fail("Invalid PNG! fcTL information missing before image data chunk!");
                // The default image is the first frame and covers the canvas.
                if (current->x != 0 || current->y != 0 || current->width != meta.width || current->height != meta.height)
                    return fail("Invalid PNG! The first frame does not cover the canvas.");
                runType = "IDAT";
            }
            run.append(c.data);
        } else if (c.type == "fdAT") {
            if (c.data.size() < 4) return fail("Invalid PNG! Bad fdAT chunk.");
            if (runType.empty()) runType = "fdAT";
            // The first four bytes of fdAT are a sequence number, not image data.
            run.append(c.data.substr(4));
        } else if (c.type == "IEND") {
            return false;
        }
        return true;
    });
    // Errors are tested first, because a failed visitor also makes the walk return true.
    if (!out.error.empty()) return out;
    if (!ended) {
        // A chunk ran past the end: what came before still counts, as in the frame count.
    }
    // When the bytes end without an IEND, no later chunk has closed the last run, so it is closed
    // here.
    if (!runType.empty() && !endRun()) return out;
    if (!haveHeader) {
        fail("Invalid PNG! IHDR is not the first chunk.");
        return out;
    }
    // The fcTL branch checks only the frame before it, so the last frame is checked here.
    if (out.frameData.empty() || out.frameData.back().decompressedImageData.empty()) {
        fail("Invalid PNG! A frame has no image data.");
        return out;
    }
    // Covers a first frame that came as fdAT and so missed the IDAT checks. Neither side can
    // exceed the canvas, so equal sizes mean equal width and height, and the offsets must then be
    // 0.
    if (out.frameData.front().decompressedImageData.size() != ScanlineBytes(meta.width, meta.height, bpp))
        fail("Invalid PNG! The first frame does not cover the canvas.");
    return out;
}

// Picks whichever neighbour lies nearest to a + b - c; ties go to a, then b. For 100, 120 and 118
// the estimate is 102, so a wins with a distance of 2. The order of the tests is part of the PNG
// format, and changing it would corrupt pixels.
uint8_t IASApngRebuild::PaethPredictor(uint8_t a, uint8_t b, uint8_t c) {
    int p = int(a) + int(b) - int(c);
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Undoes the row filters, then widens each pixel to RGBA. Filters work on bytes and look one whole
// pixel back, so the left neighbour is bpp bytes away, and sums wrap modulo 256.
std::optional<std::string> IASApngRebuild::ReconstructFrame(const Meta& meta, const Frame& frame) {
    const int bpp = BytesPerPixel(meta.colorType);
    const size_t stride = size_t(frame.width) * bpp;
    const std::string& data = frame.decompressedImageData;
    if (uint64_t(frame.height) * (stride + 1) > data.size()) return std::nullopt;
    // Zeros stand in for the row above the first one, as the filters require.
    std::vector<uint8_t> prior(stride, 0), row(stride, 0);
    std::string rgba;
    rgba.resize(size_t(frame.width) * frame.height * 4);
    const auto& palette = meta.colorPaletteBytes;
    const auto& keys = meta.chromaKeyValues;
    for (uint32_t r = 0; r < frame.height; ++r) {
        size_t p = size_t(r) * (stride + 1);
        uint8_t filter = uint8_t(data[p]);
        if (filter > 4) return std::nullopt;
        for (size_t i = 0; i < stride; ++i) {
            uint8_t raw = uint8_t(data[p + 1 + i]);
            uint8_t left = i >= size_t(bpp) ? row[i - bpp] : 0;
            uint8_t above = prior[i];
            uint8_t upperLeft = i >= size_t(bpp) ? prior[i - bpp] : 0;
            switch (filter) {
                case 0: row[i] = raw; break;
                case 1: row[i] = uint8_t(raw + left); break;
                case 2: row[i] = uint8_t(raw + above); break;
                // The average is taken in int, so it cannot wrap: left 200 and above 101 give 150,
                // and a raw value of 120 then yields 270, stored as 14.
                case 3: row[i] = uint8_t(raw + ((int(left) + int(above)) >> 1)); break;
                default: row[i] = uint8_t(raw + PaethPredictor(left, above, upperLeft)); break;
            }
        }
        for (uint32_t c = 0; c < frame.width; ++c) {
            const uint8_t* s = row.data() + size_t(c) * bpp;
            uint8_t* d = reinterpret_cast<uint8_t*>(rgba.data()) + (size_t(r) * frame.width + c) * 4;
            switch (meta.colorType) {
                case 0:
                    d[0] = d[1] = d[2] = s[0];
                    // Keys hold 16 bits, so a key above 255 matches no 8-bit sample.
                    d[3] = (!keys.empty() && keys[0] == s[0]) ? 0 : 255;
                    break;
                case 2:
                    d[0] = s[0], d[1] = s[1], d[2] = s[2];
                    d[3] = (keys.size() == 3 && keys[0] == s[0] && keys[1] == s[1] && keys[2] == s[2]) ? 0 : 255;
                    break;
                case 3: {
                    size_t at = size_t(s[0]) * 3;
                    // An index beyond the palette draws black instead of reading past its end.
                    if (at + 3 <= palette.size()) {
                        d[0] = uint8_t(palette[at]), d[1] = uint8_t(palette[at + 1]), d[2] = uint8_t(palette[at + 2]);
                    } else {
                        d[0] = d[1] = d[2] = 0;
                    }
                    // The alpha list may be shorter than the palette; the entries it leaves out
                    // are opaque.
                    d[3] = s[0] < keys.size() ? uint8_t(keys[s[0]]) : 255;
                    break;
                }
                case 4:
                    d[0] = d[1] = d[2] = s[0];
                    d[3] = s[1];
                    break;
                default:
                    std::memcpy(d, s, 4);
                    break;
            }
        }
        // The finished row becomes the row above for the next pass, and the old buffer is fully
        // overwritten.
        std::swap(prior, row);
    }
    return rgba;
}

// Starts from a fully transparent canvas. The metadata is held by reference, so it must outlive
// the Composer.
IASApngRebuild::Composer::Composer(const Meta& meta)
    : meta(meta), canvas(size_t(meta.width) * meta.height * 4, '\0') {}

// Applies the last frame's dispose step: 0 leaves the canvas, 1 clears the frame's rectangle to
// transparent, 2 brings back the saved canvas. It waits until the next frame so that Canvas() can
// still show the drawn one.
void IASApngRebuild::Composer::DisposePending() {
    if (!pending) return;
    const Frame& f = *pending;
    if (f.clearFlag == 2 && !saved.empty()) {
        canvas = saved;
    } else if (f.clearFlag != 0) {
        for (uint32_t r = 0; r < f.height; ++r)
            std::memset(canvas.data() + ((size_t(f.y) + r) * meta.width + f.x) * 4, 0, size_t(f.width) * 4);
    }
    pending = nullptr;
}

bool IASApngRebuild::Composer::ApplyFilteringAndBlending(const Frame& frame) {
    // Decoding and bounds are settled before the canvas is touched, so a failure leaves both the
    // canvas and the pending dispose as they were.
    auto pixels = ReconstructFrame(meta, frame);
    if (!pixels || uint64_t(frame.x) + frame.width > meta.width || uint64_t(frame.y) + frame.height > meta.height)
        return false;
    DisposePending();
    // Restoring to "previous" needs the canvas as it was before this frame; on the first frame there is
    // none, so it clears instead.
    saved.clear();
    // The copy is taken after the previous frame's dispose and before this one draws; either order
    // reversed would restore the wrong picture.
    if (frame.clearFlag == 2 && !first) saved = canvas;
    for (uint32_t r = 0; r < frame.height; ++r) {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(pixels->data()) + size_t(r) * frame.width * 4;
        uint8_t* d = reinterpret_cast<uint8_t*>(canvas.data()) + ((size_t(frame.y) + r) * meta.width + frame.x) * 4;
        for (uint32_t c = 0; c < frame.width; ++c, s += 4, d += 4) {
            // Blend operation 0 replaces the canvas, alpha included, even where the source is
            // transparent. Under operation 1 an opaque pixel gives the same result, so both share
            // the copy.
            if (frame.blendOperation == 0 || s[3] == 255) {
                std::memcpy(d, s, 4);
            } else if (s[3] != 0) {
                // Source over, on straight alpha.
                if (d[3] == 0) {
                    std::memcpy(d, s, 4);
                    continue;
                }
                // Weights are scaled by 255 to stay in integers. Source 200 at alpha 128 over an
                // opaque 100 gives u = 32640, v = 32385 and al = 65025: colour 150, alpha 255. A
                // source alpha of at least 1 keeps al above zero.
                uint32_t u = uint32_t(s[3]) * 255;
                uint32_t v = uint32_t(255 - s[3]) * d[3];
                uint32_t al = u + v;
                for (int k = 0; k < 3; ++k) d[k] = uint8_t((s[k] * u + d[k] * v) / al);
                d[3] = uint8_t(al / 255);
            }
        }
    }
    first = false;
    // Only the address is kept, so the frame must stay alive and in place until the next call.
    pending = &frame;
    return true;
}

// The canvas must hold width * height * 4 bytes.
std::string IASApngRebuild::BuildFramePng(uint32_t width, uint32_t height, std::string_view rgbaCanvas) {
    auto chunk = [](std::string& out, std::string_view type, std::string_view data) {
        AppendU32(out, uint32_t(data.size()));
        out.append(type);
        out.append(data);
        out.append(CalculateChunkCRC(type, data));
    };
    std::string out(reinterpret_cast<const char*>(pngHeader.data()), pngHeader.size());
    std::string ihdr;
    AppendU32(ihdr, width);
    AppendU32(ihdr, height);
    // Bit depth 8 and colour type 6 (RGBA), then zeros for compression, filter and interlace.
    ihdr += std::string{char(8), char(6), char(0), char(0), char(0)};
    chunk(out, "IHDR", ihdr);
    // Scanlines with filter type 0, in a fresh zlib stream of their own.
    std::string scanlines;
    scanlines.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (uint32_t r = 0; r < height; ++r) {
        scanlines.push_back('\0');
        scanlines.append(rgbaCanvas.substr(size_t(r) * width * 4, size_t(width) * 4));
    }
    // RawDeflate returns a bare deflate body, so the zlib header and the checksum are added around
    // it. The checksum covers the uncompressed scanlines, filter bytes included.
    std::string idat = {char(0x78), char(0x9C)};
    idat += CompressDatastream(scanlines);
    idat += CalculatezlibChecksum(scanlines);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    return out;
}

std::optional<std::string> IASApngRebuild::DecompressDatastream(std::string_view raw, size_t maxOutput) {
    return Engine::Zlib::RawInflate(raw, maxOutput);
}

std::string IASApngRebuild::CompressDatastream(std::string_view bytes) { return Engine::Zlib::RawDeflate(bytes); }

// Keeps a running sum of the bytes and a sum of those sums. The single byte 97 makes both 98,
// giving 0x00620062; empty input gives 1.
std::string IASApngRebuild::CalculatezlibChecksum(std::string_view bytes) {
    uint32_t a = 1, b = 0;
    // 5552 bytes is the longest run whose sums cannot overflow before the modulo.
    for (size_t at = 0; at < bytes.size();) {
        size_t end = std::min(bytes.size(), at + 5552);
        for (; at < end; ++at) {
            a += uint8_t(bytes[at]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    std::string out;
    AppendU32(out, (b << 16) | a);
    return out;
}

std::string IASApngRebuild::CalculateChunkCRC(std::string_view type, std::string_view data) {
    // CalculateCRC inverts its result, so the second inversion recovers the running state and the
    // data continues where the type stopped. The result equals one CRC over both, without joining
    // them in memory.
    uint32_t crc = CalculateCRC(data, CalculateCRC(type) ^ 0xFFFFFFFFu) ;
    std::string out;
    AppendU32(out, crc);
    return out;
}

uint32_t IASApngRebuild::CalculateCRC(std::string_view bytes, uint32_t crc) {
    const auto& table = CrcTable();
    for (char ch : bytes) crc = table[(crc ^ uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
