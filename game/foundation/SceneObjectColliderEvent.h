#pragma once
// A scene event that passes a scene object and the collider of a contact.
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"
#include "engine/physics/Collider.h"

namespace Foundation {

using SceneObjectColliderEvent = Engine::SceneEvent<Engine::GameObject*, Engine::Collider*>;

}  // namespace Foundation
