#include "game/foundation/BundleExampleUsage.h"

#include "engine/core/TypeRegistry.h"

void BundleExampleUsage::InstantiateObjects() {}
void BundleExampleUsage::InstantiateProps() {}
Engine::Routine BundleExampleUsage::LoadAndInstantiateProps() { co_return; }

AERO_TYPE(BundleExampleUsage, "BundleExampleUsage", Engine::Component) {}
