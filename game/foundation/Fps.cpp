/*
 * Watches the frame rate during play and offers lower quality when it stays poor. Update averages
 * up to 60 recent frame times and keeps in lastTime the last moment the average was good enough.
 * Once that moment is too far back, the stored suggestion flag is cleared and the menu's notice
 * shown; the button bound in Start leads to Continue.
 */
#include "game/foundation/Fps.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/SaveData.h"
#include "game/ui/MenuInterface.h"

namespace Foundation {

void Fps::Start() {
    Engine::Time::SetTargetFrameRate(120);
    Engine::Time::SetVSyncCount(0);
    BindNoticeButton();
}

void Fps::BindNoticeButton() {
    auto* menu = Game::UI::MenuInterface::FindInstance();
    Engine::GameObject* notice = menu != nullptr ? menu->qualityNotice.Get() : nullptr;
    Engine::Button* button = notice != nullptr ? notice->GetComponentInChildren<Engine::Button>(true) : nullptr;
    if (button == nullptr) return;
    // Kept so that OnDestroy removes the listener from this very button.
    noticeButton = button;
    button->onClick.AddListener(this, &Fps::Continue);
}

void Fps::OnDestroy() {
    if (Engine::Button* button = noticeButton.Get()) button->onClick.RemoveListener(this, &Fps::Continue);
}

void Fps::Update() {
    auto* globals = GlobalVariables::FindInstance();
    // Paused frames and frames outside the game are not sampled, so time counts play alone.
    if (globals == nullptr || globals->timeScale == 0 || !globals->isInGame) return;
    const float dt = Engine::Time::deltaTime();
    times.push_back(dt);
    sum += dt;
    time += dt;
    // The 61st sample pushes out the oldest; sum is adjusted instead of added up anew.
    if (times.size() > WindowFrames) {
        sum -= times.front();
        times.erase(times.begin());
    }
    auto save = SaveData::instance();
    if (!save->suggestLowerQuality()) return;
    // Frames divided by seconds: 60 samples lasting 3 s give 20, below the default threshold of
    // 25, so lastTime stays where it is.
    const float average = static_cast<float>(times.size()) / sum;
    if (average >= static_cast<float>(fpsThreshold)) lastTime = time;
    auto* graphics = GraphicsManager::Instance();
    // At tier 1 there is nothing lower to offer.
    if (graphics == nullptr || graphics->graphicsTier() == 1 || time - lastTime <= OfferAfterSeconds) return;
    save->SetSuggestLowerQuality(false);
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->EnableQualityNotice();
}

void Fps::Continue() {
    auto* globals = GlobalVariables::FindInstance();
    Engine::Time::SetTimeScale(globals != nullptr ? globals->timeScale : 1.0f);
    if (globals == nullptr || globals->canvases.empty()) return;
    if (Engine::GameObject* canvas = globals->canvases.front().Get()) canvas->SetActive(true);
}

}  // namespace Foundation

AERO_TYPE(Foundation::Fps, "Foundation.Fps", Engine::Component) {
    t.Field("fpsThreshold", &Foundation::Fps::fpsThreshold);
    t.Field("label", &Foundation::Fps::label);
    t.Operation("Continue", &Foundation::Fps::Continue);
}
