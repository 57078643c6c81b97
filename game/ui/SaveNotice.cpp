#include "game/ui/SaveNotice.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void SaveNotice::Update() {
    Engine::GameObject* shown = notice.Get();
    if (shown == nullptr) return;
    // The store keeps failed writes and tries them again; the notice follows it, frame by frame.
    bool failing = !Engine::Runtime::Get().settings().CanPersist();
    if (shown->activeSelf() != failing) shown->SetActive(failing);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::SaveNotice, "Game.UI.SaveNotice", Engine::Component) {
    t.Field("notice", &Game::UI::SaveNotice::notice);
}
