#pragma once
// A star label: shows the save's star total with the locale's digit groups, refreshed on every change.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Foundation {
class SaveData;
}  // namespace Foundation

namespace Game::Core {

class StarReader : public Engine::Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void SetStarText();

    Engine::Ref<Engine::Text> text;

private:
    // The save document subscribed to: it outlives this label, so the subscription is taken back on destroy.
    std::weak_ptr<Foundation::SaveData> subscribed;
};

}  // namespace Game::Core
