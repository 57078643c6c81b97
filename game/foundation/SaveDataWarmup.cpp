/*
 * Requests the shared save once in Awake, which loads or creates it if nothing has yet, then logs
 * how many aircraft and coins it holds.
 */
#include "game/foundation/SaveDataWarmup.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/SaveData.h"

namespace Foundation {

void SaveDataWarmup::Awake() {
    auto save = SaveData::instance();
    Engine::Log::Info("Save document ready: " + std::to_string(save->unlockedPlanes().size()) + " aircraft owned, " +
                      std::to_string(save->money()) + " coins");
}

}  // namespace Foundation

AERO_TYPE(Foundation::SaveDataWarmup, "Foundation.SaveDataWarmup", Engine::Component) {}
