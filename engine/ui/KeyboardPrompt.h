#pragma once
// The on-screen keyboard where the device has none: a text prompt drawn over every canvas that takes the
// frame's typed text and Backspace, Enter (done) and Escape (cancelled).
//
// While it is open the keys are captured: game code reads none of them. Keys are read at the end of the
// frame, after every script has run, so in the frame whose key closes the keyboard the game still sees it
// open. Keys and text of the frame the keyboard opened in came before it and are not its own.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace Engine {

class Runtime;
class GameObject;
class Text;

class KeyboardPrompt : public RuntimeSystem {
public:
    explicit KeyboardPrompt(Runtime& runtime);
    void EndFrame() override;

    std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text);
    bool IsOpen() const { return open != nullptr; }
    // The open keyboard, or null.
    const std::shared_ptr<TouchScreenKeyboard>& current() const { return open; }
    // The prompt's root object (created at the first opening), or null.
    GameObject* promptObject() const;

    static constexpr const char* ObjectName = "On-Screen Keyboard";

private:
    void Close(TouchScreenKeyboard::Status how);
    void EnsurePrompt();
    void ShowPrompt(bool shown);

    Runtime& runtime;
    std::shared_ptr<TouchScreenKeyboard> open;
    int64_t openedFrame = -1;
    Ref<GameObject> root;
    Ref<Text> label;
};

}  // namespace Engine
