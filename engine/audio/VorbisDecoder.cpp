/*
 * Decodes the whole stream in one stb_vorbis call and copies the result into the caller's vector,
 * so the library's buffer stays inside Decode.
 */
#include "engine/audio/VorbisDecoder.h"

#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace Engine {

bool VorbisDecoder::Decode(const std::string& bytes, std::vector<short>& samples, int& channels, int& frequency) {
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &channels, &frequency, &out);
    if (frames < 0 || out == nullptr) return false;
    // A frame holds one sample per channel: 1000 stereo frames give 2000 shorts.
    samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    // stb_vorbis allocates with malloc, so this needs free, after the copy.
    std::free(out);
    return true;
}

}  // namespace Engine
