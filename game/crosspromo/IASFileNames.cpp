/*
 * Checks the parts of a cache file name against allow-lists: slot ids by character and length,
 * extensions against a short set, whole names by a split at the first dot and both checks.
 * ExtensionOf only cuts an extension out of a link and does not judge it, so its result has to go
 * through IsAllowedExtension before it becomes part of a name. No state is kept between calls.
 */
#include "game/crosspromo/IASFileNames.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsSlotIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

bool IASFileNames::IsAllowedSlotId(std::string_view slotId) {
    if (slotId.empty() || slotId.size() > MaxSlotIdLength) return false;
    for (char c : slotId)
        if (!IsSlotIdChar(c)) return false;
    return true;
}

std::string IASFileNames::ExtensionOf(std::string_view url) {
    constexpr std::string_view marker = "/uploads/adverts/";
    size_t piece = url.find(marker);
    if (piece == std::string_view::npos) return {};
    size_t dot = url.find('.', piece + marker.size());
    if (dot == std::string_view::npos) return {};
    // The range from 'A' to 'z' also takes in the signs between 'Z' and 'a', such as '[' and '_'.
    // A link ending in "a.png?x=1" gives ".png", while "a.jpg/b" gives ".jpg/", which
    // IsAllowedExtension then refuses.
    size_t end = dot + 1;
    while (end < url.size() && url[end] >= 'A' && url[end] <= 'z') ++end;
    if (end < url.size()) {
        char next = url[end];
        if (next != '?' && next != '|' && next != '(' && next != ')' && next != '"') ++end;
    }
    return std::string(url.substr(dot, end - dot));
}

bool IASFileNames::IsAllowedExtension(std::string_view extension) {
    return extension.empty() || EqualsIgnoringCase(extension, ".png") || EqualsIgnoringCase(extension, ".jpg") ||
           EqualsIgnoringCase(extension, ".jpeg");
}

bool IASFileNames::IsAllowedFileName(std::string_view fileName) {
    size_t dot = fileName.find('.');
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot);
    std::string_view stem = fileName.substr(0, dot == std::string_view::npos ? fileName.size() : dot);
    constexpr std::string_view animated = "_animated";
    // The suffix comes off before the id check because "1a_animated" has eleven characters and
    // would fail the length limit as a whole.
    if (stem.size() > animated.size() && stem.substr(stem.size() - animated.size()) == animated &&
        IsAllowedSlotId(stem.substr(0, stem.size() - animated.size())))
        return IsAllowedExtension(extension);
    return IsAllowedSlotId(stem) && IsAllowedExtension(extension);
}

std::string IASFileNames::Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a literal "\x41" in the input cannot be mistaken for an
        // escaped byte.
        if (u < 0x20 || u >= 0x7F || c == '\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}
