// Built only with SDL2 and GL (the window backend).
#if AERODROME_HAVE_SDL
#include "engine/backend/SdlInputFeed.h"

#include "engine/input/InputState.h"

namespace Engine {
namespace {

// Scancodes name physical key positions, so the result does not depend on the keyboard layout. The
// range checks need both enums to run in the same order without gaps: SDL_SCANCODE_C is two past A
// and gives the key two past KeyCode::A.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    // SDL places 0 after 9, outside this run, so 0 is left to the switch. The keypad digits are
    // split the same way.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (s - SDL_SCANCODE_KP_1));
    switch (s) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        // The Android back key arrives as AC Back.
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        // Handle drops a key that maps to None.
        default: return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, while here right is 1 and middle is 2, so
// the value cannot just be shifted by one. Other buttons give -1, which Handle drops.
int MouseButtonIndex(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// A device at rest face up reads about +9.80665 on z, which Handle turns into -1.
constexpr float kStandardGravity = 9.80665f;

}  // namespace

SdlInputFeed::SdlInputFeed(InputState& in) : input(in) {}

// Relative mouse mode belongs to SDL as a whole and would outlast this object, so it is switched
// off here. Both calls need SDL to be still running.
SdlInputFeed::~SdlInputFeed() {
    if (accelerometer != nullptr) SDL_SensorClose(accelerometer);
    if (relative) SDL_SetRelativeMouseMode(SDL_FALSE);
}

// On failure accelerometer stays null without a message; hasAccelerometer tells the caller, and
// Handle then ignores sensor readings.
void SdlInputFeed::OpenSensors() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accelerometer = SDL_SensorOpen(i);
            // An accelerometer that cannot be opened is passed over for the next one.
            if (accelerometer != nullptr) return;
        }
}

// Call this before handling events and again when the window's size or pixel scale changes. Until
// then width and height are 0, which would put every touch at the origin.
void SdlInputFeed::SetScreen(float pixelScaleX, float pixelScaleY, int widthPixels, int heightPixels) {
    scaleX = pixelScaleX;
    scaleY = pixelScaleY;
    width = widthPixels;
    height = heightPixels;
}

// SDL counts y down from the top in window coordinates. With a height of 1080 and a scale of 2, y
// = 100 becomes 1080 - 200 = 880.
Vector2 SdlInputFeed::ToScreen(float x, float y) const {
    return {x * scaleX, static_cast<float>(height) - y * scaleY};
}

// Gives a finger a small index that it keeps until it lifts. Only a finger going down may create
// one, so motion or lifting of an unknown finger gives -1 and is ignored by Handle.
int SdlInputFeed::FingerIndex(SDL_FingerID id, bool create) {
    auto it = fingers.find(id);
    if (it != fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest id not in use, as phones number their fingers.
    int next = 0;
    // The map is ordered by SDL's id, not by index, so a pass that raised next may have gone by an
    // entry holding the new value. The scan repeats until a pass finds no match: indices stored as
    // 1, 0 raise next to 1, then to 2, and the third pass accepts 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [sdl, index] : fingers)
            if (index == next) {
                taken = true;
                ++next;
            }
    }
    fingers[id] = next;
    return next;
}

// Input that is deliberately dropped, such as an unmapped key, still returns true; false means the
// event is of a kind not dealt with here.
bool SdlInputFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends further key-down events, which would look like new presses. Typed
            // text still repeats, because it arrives as SDL_TEXTINPUT.
            if (e.key.repeat) return true;
            KeyCode key = FromScancode(e.key.keysym.scancode);
            if (key == KeyCode::None) return true;
            if (e.type == SDL_KEYDOWN) input.KeyDown(key);
            else input.KeyUp(key);
            return true;
        }
        case SDL_TEXTINPUT: input.TypeText(e.text.text); return true;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. The finger events already cover those,
            // so passing them on would count a touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // In relative mode the cursor stays put and only the movement means anything. Its y is
            // negated to point up, but no height is added because it is a difference, not a
            // position.
            if (relative) input.MouseMotion({e.motion.xrel * scaleX, -e.motion.yrel * scaleY});
            else input.MouseMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int b = MouseButtonIndex(e.button.button);
            if (b < 0) return true;
            // The position goes in before the button, so that the press lands where the click
            // happened even if no motion event came first.
            if (!relative) input.MouseMove(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            input.MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL:
            input.MouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: touches SDL makes out of mouse events are left to the mouse
            // branches.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // Touch coordinates are normalised to the window.
            Vector2 screen{e.tfinger.x * static_cast<float>(width), static_cast<float>(height) * (1 - e.tfinger.y)};
            int finger = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) return true;
            if (e.type == SDL_FINGERDOWN) input.TouchDown(finger, screen);
            else if (e.type == SDL_FINGERMOTION) input.TouchMove(finger, screen);
            else {
                // The index is released only after the lift has been reported. If fingers 0 and 1
                // are down and 0 lifts, 1 keeps its index and the next finger down gets 0.
                input.TouchUp(finger, screen);
                fingers.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_SENSORUPDATE:
            if (accelerometer != nullptr && e.sensor.which == SDL_SensorGetInstanceID(accelerometer)) {
                // Android reports m/s^2 along the device axes; the game reads units of gravity, face up is (0, 0, -1).
                input.SetAcceleration({-e.sensor.data[0] / kStandardGravity, -e.sensor.data[1] / kStandardGravity,
                                       -e.sensor.data[2] / kStandardGravity});
            }
            return true;
        default: return false;
    }
}

// Calls SDL only when the wanted state differs from the last one applied, so it can be called
// repeatedly. The lock is settled first because the visibility below depends on it.
void SdlInputFeed::ApplyCursor() {
    bool wantRelative = input.cursorLockState == CursorLockMode::Locked;
    if (wantRelative != relative) {
        relative = wantRelative;
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    }
    // A locked cursor is hidden whatever cursorVisible says. shownCursor starts at -1, which
    // matches neither result, so the first call sets the visibility.
    int show = input.cursorVisible && !relative ? 1 : 0;
    if (show != shownCursor) {
        shownCursor = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace Engine

#endif  // AERODROME_HAVE_SDL
