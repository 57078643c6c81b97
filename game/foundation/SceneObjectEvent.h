#pragma once
// A scene event that passes a scene object.
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"

namespace Foundation {

using SceneObjectEvent = Engine::SceneEvent<Engine::GameObject*>;

}  // namespace Foundation
