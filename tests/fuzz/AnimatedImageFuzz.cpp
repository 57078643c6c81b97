// An animated PNG through the chunk reader and the composition of every frame: never a crash or a read
// outside the bytes, and every frame file written decodes to the canvas size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/Images.h"
#include "game/crosspromo/IASApngRebuild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    IASApngRebuild::GetBasicPNGInfo(bytes);
    auto chunks = IASApngRebuild::ProcessPNGChunks(bytes);
    if (!chunks.Ok()) return 0;
    const auto& meta = chunks.imageMetaData;
    IASApngRebuild::Composer composer(meta);
    for (const auto& frame : chunks.frameData) {
        if (!composer.ApplyFilteringAndBlending(frame)) return 0;
        std::string png = IASApngRebuild::BuildFramePng(meta.width, meta.height, composer.Canvas());
        auto decoded = Engine::Images::DecodePng(png);
        if (!decoded.image || decoded.image->width != int(meta.width) || decoded.image->height != int(meta.height))
            abort();
    }
    return 0;
}
