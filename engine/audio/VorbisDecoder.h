#pragma once
// Decodes Ogg Vorbis bytes to interleaved 16-bit samples (kept apart: the decoder's macros leak).
#include <string>
#include <vector>

namespace Engine {

class VorbisDecoder {
public:
    static bool Decode(const std::string& bytes, std::vector<short>& samples, int& channels, int& frequency);
};

}  // namespace Engine
