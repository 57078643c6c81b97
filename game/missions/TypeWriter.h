#pragma once
// A dialogue line: a rich-text label inside a panel that types its text out with a sound and hides when idle.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace Game::Core {

class TypeWriter : public Engine::Component {
public:
    // Seconds without activity before the panel hides.
    static constexpr float IdleSeconds = 10;

    // Refused (false, nothing changed) while another screen hides the panel and the line itself is shown.
    bool SetText(const std::string& text, const std::vector<std::function<void()>>& OnFinish = {});
    // Characters outside markup: "<", ">" and whatever follows an unclosed "<" do not count.
    static int TextLength(std::string_view richText);

    void OnEnable() override;

    Engine::Ref<Engine::Text> command;
    Engine::Ref<Engine::AudioSource> audio;
    float lastTime = 0;

private:
    Engine::Routine Reveal();
    Engine::Routine IdleWatch();
    Engine::GameObject* Panel() const;
};

}  // namespace Game::Core
