#pragma once
// The on-screen keyboard as the game sees it: opened with a starting text, it stays visible until the player
// confirms it (done) or backs out of it (cancelled); its text is what was typed. One is open at a time.
#include <memory>
#include <string>

namespace Engine {

class TouchScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled };

    // Opens a keyboard on the current runtime's screen; one still open closes as cancelled first. Null
    // without a runtime.
    static std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text = "");
    // Whether a keyboard is open. While it is, every key is its own (the game reads none, and the key axes
    // fall back), through the whole frame in which its key closes it.
    static bool visible();

    Status status() const { return state; }
    const std::string& text() const { return typed; }
    bool active() const { return state == Status::Visible; }

private:
    friend class KeyboardPrompt;
    Status state = Status::Visible;
    std::string typed;
};

}  // namespace Engine
