/*
 * ShowMessage discards both texts, so calling it has no effect.
 */
#include "game/services/MessagePopupManager.h"

#include "engine/core/TypeRegistration.h"

void MessagePopupManager::ShowMessage(const std::string&, const std::string&) {}

AERO_TYPE(MessagePopupManager, "MessagePopupManager", Engine::Component) {}
