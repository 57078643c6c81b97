/*
 * Forwards to the current runtime's KeyboardPrompt, which holds the open keyboard. The visibility
 * query uses FindSystem and accepts a null result, so a runtime without a prompt counts as not
 * visible.
 */
#include "engine/ui/TouchScreenKeyboard.h"

#include "engine/core/Runtime.h"
#include "engine/ui/KeyboardPrompt.h"

namespace Engine {

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text) {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) return nullptr;
    return rt->System<KeyboardPrompt>().Open(text);
}

bool TouchScreenKeyboard::visible() {
    Runtime* rt = Runtime::Current();
    const KeyboardPrompt* prompt = rt != nullptr ? rt->FindSystem<KeyboardPrompt>() : nullptr;
    return prompt != nullptr && prompt->IsOpen();
}

}  // namespace Engine
