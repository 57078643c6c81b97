/*
 * Marks its object in Awake to outlive scene changes; it keeps no state and does nothing
 * afterwards.
 */
#include "game/foundation/DoNotDestroyOnLoad.h"

#include "engine/core/Finds.h"
#include "engine/core/TypeRegistration.h"

namespace Foundation {

void DoNotDestroyOnLoad::Awake() { Engine::DontDestroyOnLoad(gameObject()); }

}  // namespace Foundation

AERO_TYPE(Foundation::DoNotDestroyOnLoad, "Foundation.DoNotDestroyOnLoad", Engine::Component) {}
