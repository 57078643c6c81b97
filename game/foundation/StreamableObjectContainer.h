#pragma once
// The world-streaming container that props register with (cells and distance switching come later).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Foundation {

class StreamableObjectContainer : public SceneSingleton<StreamableObjectContainer> {
public:
    // Each object is kept once.
    void AddObject(Engine::GameObject* obj);
    bool Contains(const Engine::GameObject* obj) const;

    std::vector<Engine::Ref<Engine::GameObject>> registered;
};

}  // namespace Foundation
