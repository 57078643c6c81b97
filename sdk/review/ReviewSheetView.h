#pragma once
// Draws the store's review sheet while the review stand-in shows it, and lets the player close it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
}

namespace Sdk::Review {

class ReviewSheetView : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // The player's close button.
    void Close();

    Engine::Ref<Engine::GameObject> sheet;

private:
    void OnSheetShown();
    void OnSheetHidden();
};

}  // namespace Sdk::Review
