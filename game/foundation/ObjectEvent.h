#pragma once
// Base of the components that turn an engine moment into authored scene events, with an action after each firing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "game/foundation/SceneObjectEvent.h"

namespace Foundation {

class ObjectEvent : public Engine::Component {
public:
    enum class OnCallAction { None = 0, Destroy = 1, Clear = 2, Disable = 3 };

    void Start() override;

    // Fires OnNotify, then OnNotifyG with the own object.
    void Execute();
    virtual void ExecuteOnCallAction();
    // Scene-bound only.
    void EnableObjects();
    void DisableObjects();
    void Consume() { isConsumed = true; }

    Engine::SceneEvent<> OnNotify;
    SceneObjectEvent OnNotifyG;
    std::vector<Engine::Ref<Engine::GameObject>> EnableOnNotify;
    std::vector<Engine::Ref<Engine::GameObject>> DisableOnNotify;
    bool consumable = false;
    bool isConsumed = false;
    OnCallAction onCallAction = OnCallAction::None;
};

}  // namespace Foundation
