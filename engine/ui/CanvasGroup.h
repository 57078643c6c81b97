#pragma once
// Fades a whole branch of an interface and switches its interaction and hit testing off together.
#include "engine/core/Component.h"

namespace Engine {

class CanvasGroup : public Component {
public:
    bool IsBehaviour() const override { return false; }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one do not count.
    bool ignoreParentGroups = false;

    // Everything the groups above an object (itself included) allow.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect For(const class GameObject* object);
};

}  // namespace Engine
