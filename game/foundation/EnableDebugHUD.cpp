/*
 * Counts quick taps, opens the on-screen keyboard after enough of them and acts on the text
 * confirmed there. OnPointerClick stores the keyboard in t, Update polls it each frame, and
 * Evaluate compares the text and runs the effect. With AERODROME_DEBUG_SCREEN off, Awake destroys
 * the object and the other methods are empty.
 */
#include "game/foundation/EnableDebugHUD.h"

#include "engine/core/Finds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/DebugHUD.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/SaveData.h"
#include "game/services/ZumbrelCore.h"

namespace Foundation {

#if AERODROME_DEBUG_SCREEN

void EnableDebugHUD::Awake() {}

void EnableDebugHUD::OnPointerClick(Engine::PointerEventData&) {
    const float now = GlobalVariables::time();
    if (now - lastTime < QuickTapSeconds) {
        // Tested before counting: a slow tap sets j to 0, the next 19 quick taps bring it to 19,
        // and the twentieth opens the keyboard.
        if (j == QuickTapsBeforeKeyboard) {
            j = 0;
            t = Engine::TouchScreenKeyboard::Open("");
        } else {
            ++j;
        }
    } else {
        // One slow tap discards the whole count and serves as the start of a new series.
        j = 0;
    }
    lastTime = now;
}

void EnableDebugHUD::Update() {
    // A keyboard in another state stays in t, and opening a new one replaces it.
    if (!t || t->status() != Engine::TouchScreenKeyboard::Status::Done) return;
    // Forgotten before it acts, so a failing code can never run twice.
    const std::string text = t->text();
    t.reset();
    Evaluate(text);
}

void EnableDebugHUD::Evaluate(const std::string& text) {
    // Text that matches none of the three codes falls through without any effect or message.
    if (text == showHudCode) {
        if (auto* panel = Engine::FindObjectOfType<DebugHUD>(true)) panel->Show();
        else Engine::Log::Warning("Debug screen: no debug panel is loaded", this);
    } else if (text == wipeSavesCode) {
        // One statement of the store; what the game holds in memory stays until the app restarts.
        Engine::Runtime::Get().settings().DeleteAll();
        ZumbrelCore::DisplayToastMessage(RestartToast, RestartToastSeconds);
        Engine::Log::Info("Debug screen: every stored setting deleted");
    } else if (text == miniGfxCode) {
        // This flag also makes BundleExampleUsage skip loading and placing the world props from
        // then on, whatever the tier.
        GlobalVariables::Instance()->veryLow = true;
        SaveData::instance()->SetGraphicsTier(1);
        GraphicsManager::Instance()->SetGraphics(1);
        Engine::Log::Info("Debug screen: very weak device mode, graphics tier 1");
    }
}

#else

// Left out of this build: the area removes itself and no code is ever read.
void EnableDebugHUD::Awake() { Engine::Object::Destroy(gameObject()); }
void EnableDebugHUD::OnPointerClick(Engine::PointerEventData&) {}
void EnableDebugHUD::Update() {}
void EnableDebugHUD::Evaluate(const std::string&) {}

#endif

}  // namespace Foundation

using Foundation::EnableDebugHUD;
AERO_TYPE(Foundation::EnableDebugHUD, "Foundation.EnableDebugHUD", Engine::Component) {
    t.Field("showHudCode", &EnableDebugHUD::showHudCode);
    t.Field("wipeSavesCode", &EnableDebugHUD::wipeSavesCode);
    t.Field("miniGfxCode", &EnableDebugHUD::miniGfxCode);
    t.Field("lastTime", &EnableDebugHUD::lastTime);
    t.Field("j", &EnableDebugHUD::j);
}
