/*
 * Turns key codes into names and names back into codes. Both directions share one table indexed by
 * the enum's numeric value. Lookup by name tries single letters and digits first, then the table,
 * then a short list of aliases, and gives nullopt when none fits.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace Engine {

namespace {

// The order has to follow the enum exactly. An entry left out would shift the later names onto the
// wrong keys and leave a null pointer at the end.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> Names = {
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "RightArrow", "LeftArrow",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Comma", "Period", "Slash", "Minus", "Equals", "Semicolon", "Quote", "LeftBracket", "RightBracket", "Backslash",
    "BackQuote",
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

const char* KeyCodeName(KeyCode key) {
    // A negative value wraps to a huge index, so it ends up as "None", just like Count.
    auto index = static_cast<size_t>(key);
    return index < Names.size() ? Names[index] : "None";
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // Relies on the letters being consecutive in the enum: "w" becomes 'W', 22 places after A.
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // Starts at 1, so the text "None" is not accepted as a key.
    for (size_t i = 1; i < Names.size(); ++i)
        if (SameName(name, Names[i])) return static_cast<KeyCode>(i);
    // "Back" means Escape here, not Backspace, and modifiers without a side pick the left key.
    static constexpr std::pair<const char*, KeyCode> Aliases[] = {
        {"Esc", KeyCode::Escape},       {"Back", KeyCode::Escape},        {"Enter", KeyCode::Return},
        {"Shift", KeyCode::LeftShift},  {"Ctrl", KeyCode::LeftControl},   {"Control", KeyCode::LeftControl},
        {"Alt", KeyCode::LeftAlt},      {"Up", KeyCode::UpArrow},         {"Down", KeyCode::DownArrow},
        {"Left", KeyCode::LeftArrow},   {"Right", KeyCode::RightArrow},
    };
    for (auto& [alias, key] : Aliases)
        if (SameName(name, alias)) return key;
    return std::nullopt;
}

}  // namespace Engine
