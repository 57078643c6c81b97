#include "game/services/PersonalisationManagerInteraction.h"

#include "engine/core/TypeRegistry.h"

AERO_TYPE(PersonalisationManagerInteraction, "PersonalisationManagerInteraction", Engine::Component) {}
