#pragma once
// What a list entry may put into a cache file name: slot ids and image extensions from an allow-list,
// checked before a record is made and again when the stored cache is read back.
#include <string>
#include <string_view>

class IASFileNames {
public:
    static constexpr size_t MaxSlotIdLength = 8;

    // ASCII letters, digits, '-' and '_', one to eight of them.
    static bool IsAllowedSlotId(std::string_view slotId);
    // The extension of an image link: the first "." after "/uploads/adverts/", the letters from 'A' to 'z'
    // after it and one more character unless it ends the extension; empty when there is no such dot.
    static std::string ExtensionOf(std::string_view url);
    // Empty, or .png, .jpg, .jpeg in any case.
    static bool IsAllowedExtension(std::string_view extension);
    // A slot id, "_animated" or not, then an allowed extension.
    static bool IsAllowedFileName(std::string_view fileName);
    // The text with control and non-ASCII bytes shown as \xNN, for log lines about hostile input.
    static std::string Printable(std::string_view text);
};
