#pragma once
// The authored game entered as a player does: the main menu, Play, and the walking pilot in the world, headless
// and quiet. Shared by the world-frame benchmarks.
#include <memory>
#include <string>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/player/PlayerInput.h"
#include "game/ui/MenuInterface.h"

namespace BenchSupport {

inline Engine::GameObject* Pilot() {
    auto* input = Engine::FindObjectOfType<Game::Core::PlayerInput>();
    return input != nullptr ? input->gameObject() : nullptr;
}

inline Engine::GameObject* Controlled() {
    auto* system = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* c = system != nullptr ? system->controlObject() : nullptr;
    return c != nullptr ? c->self() : nullptr;
}

struct EnteredGame {
    std::unique_ptr<Engine::Runtime> rt;
    // What did not come up; empty once the pilot walks the world.
    std::string failure = "the main menu";

    EnteredGame() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        rt->LoadScene(0);
        if (!rt->StepUntil([] {
                auto* menu = Game::UI::MenuInterface::FindInstance();
                return menu != nullptr && menu->mainMenu && menu->mainMenu->activeInHierarchy();
            }, 900))
            return;
        failure = "the pilot in the game";
        // No rating prompt over the frames measured.
        Foundation::SaveData::instance()->SetHasSubmittedHighRating(true);
        Game::UI::MenuInterface::FindInstance()->PlayGame();
        if (!rt->StepUntil([] {
                auto* level = Foundation::LevelManager::FindInstance();
                return level != nullptr && level->hasEnteredGameEver && Pilot() != nullptr && Controlled() == Pilot();
            }, 1500))
            return;
        failure.clear();
    }
    ~EnteredGame() {
        if (rt != nullptr) Foundation::SaveData::Reset();
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
};

}  // namespace BenchSupport
