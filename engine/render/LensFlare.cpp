#include "engine/render/LensFlare.h"

#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::LensFlare, "Engine.LensFlare", Engine::Component) {
    t.Field("brightness", &LensFlare::brightness);
    t.Field("colour", &LensFlare::colour);
    t.Field("fadeSpeed", &LensFlare::fadeSpeed);
    t.Field("directional", &LensFlare::directional);
}

LensFlare::~LensFlare() {
    if (system != nullptr) system->Remove(this);
}

void LensFlare::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

void LensFlare::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void LensFlare::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine
