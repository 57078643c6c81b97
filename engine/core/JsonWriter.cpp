#include "engine/core/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Json.h"

namespace Engine {
namespace {

// What a byte needs inside a JSON string: nothing, a backslash before it, or the library's full treatment.
constexpr unsigned char plainByte = 0, escapedByte = 1, outsideByte = 2;
constexpr std::array<unsigned char, 256> byteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) kinds[c] = c < 0x20 || c >= 0x7f ? outsideByte : plainByte;
    kinds['"'] = escapedByte;
    kinds['\\'] = escapedByte;
    return kinds;
}();

}  // namespace

void JsonWriter::Grow(size_t more) { out.resize(std::max(out.size() * 2, size + more)); }

void JsonWriter::Int(int64_t value) {
    BeforeValue();
    Ensure(24);
    auto result = std::to_chars(out.data() + size, out.data() + out.size(), value);
    size = static_cast<size_t>(result.ptr - out.data());
}

void JsonWriter::Float(float value) {
    BeforeValue();
    double stored = Json::FromFloat(value).get<double>();
    if (!std::isfinite(stored)) {
        Put("null");
        return;
    }
    // The JSON library's own number formatter, so the text matches its dump exactly.
    std::array<char, 64> buffer;
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), stored);
    Put(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
}

void JsonWriter::WriteString(std::string_view value) {
    // One branch-free pass over the text; most texts (every key) need neither escapes nor the slow path.
    unsigned char kinds = plainByte;
    for (unsigned char c : value) kinds |= byteKinds[c];
    if (kinds & outsideByte) {
        // Control characters and UTF-8 (valid or not) take the library's path, which escapes and replaces.
        Put(Json::Dump(JsonValue(std::string(value))));
        return;
    }
    Put('"');
    if (!(kinds & escapedByte)) {
        Put(value);
    } else {
        for (char c : value) {
            if (c == '"' || c == '\\') Put('\\');
            Put(c);
        }
    }
    Put('"');
}

}  // namespace Engine
