/*
 * Keeps a text label equal to the star total of the save. Start subscribes to the save's change
 * event and fills the label at once; each enabling schedules one more fill, and destruction ends
 * the subscription.
 */
#include "game/player/StarReader.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/SaveData.h"
#include "game/ui/NumberText.h"

namespace Game::Core {

namespace {
// The second refresh after a showing: a total changed in the frame the label came back still shows.
constexpr float RefreshDelay = 0.008f;
}  // namespace

void StarReader::Start() {
    text = GetComponent<Engine::Text>();
    auto save = Foundation::SaveData::instance();
    save->OnStarsValueChanged.Subscribe(this, &StarReader::SetStarText);
    // Remembered so that OnDestroy unsubscribes from this very object.
    subscribed = save;
    SetStarText();
}

void StarReader::OnEnable() {
    Invoke("SetStarText", RefreshDelay, [this] { SetStarText(); });
}

void StarReader::OnDestroy() {
    // If the save is already gone, there is nothing left to unsubscribe from.
    if (auto save = subscribed.lock()) save->OnStarsValueChanged.Unsubscribe(this, &StarReader::SetStarText);
}

void StarReader::SetStarText() {
    // Changes are skipped while the label is hidden; the delayed call from OnEnable catches up.
    if (!isActiveAndEnabled()) return;
    if (Engine::Text* label = text.Get()) label->SetText(Game::UI::NumberText::N0(Foundation::SaveData::instance()->stars()));
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::StarReader, "Game.Core.StarReader", Engine::Component) {
    t.Field("text", &Game::Core::StarReader::text);
    t.Operation("SetStarText", &Game::Core::StarReader::SetStarText);
}
