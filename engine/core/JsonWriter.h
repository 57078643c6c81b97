#pragma once
// Writes compact JSON straight into a string, byte for byte as Json::Dump prints the same value, without building a tree.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine {

class JsonWriter {
public:
    explicit JsonWriter(size_t reserve = 256) { out.resize(reserve); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key) {
        BeforeValue();
        WriteString(key);
        Put(':');
        afterKey = true;
    }

    void Int(int64_t value);
    void Bool(bool value) {
        BeforeValue();
        Put(value ? std::string_view("true") : std::string_view("false"));
    }
    // As Json::FromFloat stores it: the float's shortest decimal; non-finite values print as null.
    void Float(float value);
    void String(std::string_view value) {
        BeforeValue();
        WriteString(value);
    }

    std::string_view Text() const { return std::string_view(out.data(), size); }
    std::string Take() {
        out.resize(size);
        size = 0;
        return std::move(out);
    }

private:
    // The hot paths write into a buffer grown ahead, not through the string's appends.
    void Ensure(size_t more) {
        if (size + more > out.size()) Grow(more);
    }
    void Grow(size_t more);
    void Put(char c) {
        Ensure(1);
        out[size++] = c;
    }
    void Put(std::string_view text) {
        Ensure(text.size());
        std::memcpy(out.data() + size, text.data(), text.size());
        size += text.size();
    }
    void BeforeValue() {
        if (afterKey) {
            afterKey = false;
            return;
        }
        if (depth > 0) {
            if (hasValue[depth - 1]) Put(',');
            hasValue[depth - 1] = true;
        }
    }
    void Open(char bracket) {
        BeforeValue();
        Put(bracket);
        // Deeper nesting than the documents we write would be a programming error; keep writing flat.
        if (depth < hasValue.size()) hasValue[depth++] = false;
    }
    void Close(char bracket) {
        if (depth > 0) --depth;
        Put(bracket);
    }
    void WriteString(std::string_view value);

    std::string out;
    size_t size = 0;
    // Per open bracket: whether a value was written in it yet (comma needed before the next).
    std::array<bool, 32> hasValue{};
    size_t depth = 0;
    bool afterKey = false;
};

}  // namespace Engine
