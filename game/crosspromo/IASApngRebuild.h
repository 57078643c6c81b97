#pragma once
// The byte work of turning an animated PNG into one plain PNG per frame: the chunk reader, filter
// reconstruction, compositing onto one canvas, the checksums and the frame file writer. Plain functions,
// so the loader routine can wait between them and tests, fuzzers and the benchmark can call them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/crosspromo/IAS_Manager.h"

class IASApngRebuild {
public:
    static constexpr uint32_t MaxSide = 2048;
    static constexpr uint64_t MaxPixels = 4ull * 1024 * 1024;
    static constexpr size_t MaxFrames = 256;
    static const std::array<uint8_t, 8> pngHeader;

    // The display time of every frame, in file order; empty when there are none or too many.
    static std::vector<float> GetBasicPNGInfo(std::string_view bytes);

    struct Chunks {
        IAS_Manager::ImageMetaData imageMetaData;
        std::vector<IAS_Manager::FrameData> frameData;
        std::string error;  // the log line when the file cannot be rebuilt
        bool Ok() const { return error.empty(); }
    };
    // Reads the header and every frame with its inflated scanlines; any bound broken gives an error and
    // no frames.
    static Chunks ProcessPNGChunks(std::string_view bytes);

    // Builds the composited frames one after another on one canvas (8-bit RGBA), keeping only the canvas
    // and one saved copy.
    class Composer {
    public:
        explicit Composer(const IAS_Manager::ImageMetaData& meta);
        // Draws the next frame; false when its scanlines do not decode (nothing drawn).
        bool ApplyFilteringAndBlending(const IAS_Manager::FrameData& frame);
        // The canvas as last drawn, rows top to bottom.
        const std::string& Canvas() const { return canvas; }

    private:
        const IAS_Manager::ImageMetaData& meta;
        std::string canvas;
        std::string saved;
        const IAS_Manager::FrameData* pending = nullptr;  // the frame whose dispose op is still due
        bool first = true;
        void DisposePending();
    };

    // Reconstructs the frame's filtered scanlines into 8-bit RGBA pixels; none when a row is short or its
    // filter type is unknown.
    static std::optional<std::string> ReconstructFrame(const IAS_Manager::ImageMetaData& meta,
                                                       const IAS_Manager::FrameData& frame);
    // A complete 8-bit RGBA PNG of the canvas: signature, IHDR, one IDAT in a fresh zlib stream, IEND.
    static std::string BuildFramePng(uint32_t width, uint32_t height, std::string_view rgbaCanvas);

    static uint8_t PaethPredictor(uint8_t left, uint8_t above, uint8_t upperLeft);
    static std::optional<std::string> DecompressDatastream(std::string_view raw, size_t maxOutput);
    static std::string CompressDatastream(std::string_view bytes);
    // Adler-32 of the bytes, 4 bytes big-endian.
    static std::string CalculatezlibChecksum(std::string_view bytes);
    // CRC-32 of the chunk type and data, 4 bytes big-endian.
    static std::string CalculateChunkCRC(std::string_view type, std::string_view data);
    static uint32_t CalculateCRC(std::string_view bytes, uint32_t crc = 0xFFFFFFFFu);
    static int BytesPerPixel(uint8_t colorType);
};
