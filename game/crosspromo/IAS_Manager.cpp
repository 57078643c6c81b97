#include "game/crosspromo/IAS_Manager.h"

#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"

namespace {
Engine::Ref<IAS_Manager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<IAS_Manager>>(); }
}  // namespace

IAS_Manager* IAS_Manager::instance() { return Stored().Get(); }

void IAS_Manager::Awake() {
    if (Stored() && Stored().Get() != this) {
        Engine::Object::Destroy(this);
        return;
    }
    Stored() = this;
}

void IAS_Manager::RefreshBanners(IASAdSize, bool) { ++refreshCount; }

AERO_ENUM(IASAdSize, {{"Square", 0}, {"Tall", 1}});
AERO_TYPE(IAS_Manager, "IAS_Manager", Engine::Component) {}
