#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding); decoding is strict and says why it refused.
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Refuses characters outside the alphabet, a length that is not a multiple of 4, padding anywhere
    // but at the end, and non-zero bits after the last full byte; `error` says which.
    static std::optional<std::string> Decode(std::string_view text, std::string& error);
};

}  // namespace Engine
