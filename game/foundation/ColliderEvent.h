#pragma once
// A scene event that passes the collider of a contact.
#include "engine/core/SceneEvent.h"
#include "engine/physics/Collider.h"

namespace Foundation {

using ColliderEvent = Engine::SceneEvent<Engine::Collider*>;

}  // namespace Foundation
