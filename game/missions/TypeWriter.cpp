/*
 * Types a line out by raising the label's visible character count in random steps. SetText stores
 * the text with nothing visible and starts Reveal, while IdleWatch, started on enabling, hides
 * panel and line once lastTime is more than IdleSeconds old. SetText, OnEnable and Reveal all
 * renew lastTime, which puts the hiding off.
 */
#include "game/missions/TypeWriter.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Core {

Engine::GameObject* TypeWriter::Panel() const {
    Engine::Transform* parent = transform()->parent();
    return parent != nullptr ? parent->gameObject() : nullptr;
}

bool TypeWriter::SetText(const std::string& text, const std::vector<std::function<void()>>&) {
    Engine::GameObject* panel = Panel();
    // The aircraft selection hides the panel while it is open; the caller tries again later.
    if (panel != nullptr && !panel->activeSelf() && gameObject()->activeSelf()) return false;
    lastTime = Engine::Time::time();
    if (panel != nullptr) panel->SetActive(true);
    // After an idle hide the line was inactive too; activating it runs OnEnable, which starts a
    // new idle watch.
    gameObject()->SetActive(true);
    if (Engine::Text* label = command.Get()) {
        label->maxVisibleCharacters = 0;
        label->text = text;
    }
    // A reveal already running is not stopped: both add to the same count.
    StartCoroutine(Reveal());
    return true;
}

// For "<b>Go</b> é" the result is 4: G, o, the space and é, whose second byte is skipped.
int TypeWriter::TextLength(std::string_view richText) {
    int count = 0;
    bool inTag = false;
    for (char c : richText) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        // UTF-8 continuation bytes belong to the character already counted.
        else if (!inTag && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void TypeWriter::OnEnable() {
    lastTime = Engine::Time::time();
    StartCoroutine(IdleWatch());
}

Engine::Routine TypeWriter::IdleWatch() {
    while (Engine::Time::time() - lastTime <= IdleSeconds) co_await Engine::NextFrame();
    if (Engine::GameObject* panel = Panel()) panel->SetActive(false);
    // Turning off the line as well lets SetText tell an idle hide, which it may undo, from a panel
    // hidden by another screen.
    gameObject()->SetActive(false);
}

Engine::Routine TypeWriter::Reveal() {
    if (Engine::AudioSource* source = audio.Get()) {
        source->mute = false;
        source->Play();
    }
    Engine::Ref<Engine::Text> label = command;
    // Without a label the length is 0, so the loop is skipped and the sound stops at once.
    int length = label ? TextLength(label->text) : 0;
    lastTime = Engine::Time::time();
    while (label && label->maxVisibleCharacters < length) {
        co_await Engine::WaitForSeconds(Engine::Random::SRange(0.02f, 0.1f));
        // The label can be destroyed during the wait, so it is tested again before use.
        if (!label) break;
        // The last step may pass the end: a length of 10 with steps of 4 finishes at 12.
        label->maxVisibleCharacters += Engine::Random::SRange(4, 8);
    }
    if (Engine::AudioSource* source = audio.Get()) source->Stop();
    lastTime = Engine::Time::time();
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::TypeWriter, "Game.Core.TypeWriter", Engine::Component) {
    t.Field("command", &Game::Core::TypeWriter::command);
    t.Field("audio", &Game::Core::TypeWriter::audio);
    t.Field("lastTime", &Game::Core::TypeWriter::lastTime);
}
