#pragma once
// Keyboard keys by code, with the names scripts and settings use for them ("Escape", "LeftShift", "W").
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class KeyCode {
    None = 0,
    Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Comma, Period, Slash, Minus, Equals, Semicolon, Quote, LeftBracket, RightBracket, Backslash, BackQuote,
    Count
};

// "Escape", "LeftShift", "A", "Alpha1"...
const char* KeyCodeName(KeyCode key);
// Case-insensitive; a single letter or digit names that key ("w", "1"); "Esc", "Enter", "Shift" are accepted too.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace Engine
