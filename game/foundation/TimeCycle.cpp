#include "game/foundation/TimeCycle.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void TimeCycle::Awake() {
    TimeCycle* stored = Stored().Get();
    if (stored == nullptr) Stored() = this;
    else if (stored != this) Engine::Object::DestroyImmediate(this);
}

void TimeCycle::SetTime(float hour) { time = hour; }

}  // namespace Foundation

AERO_TYPE(Foundation::TimeCycle, "Foundation.TimeCycle", Engine::Component) {
    t.Field("time", &Foundation::TimeCycle::time);
    t.Field("isTimeStopped", &Foundation::TimeCycle::isTimeStopped);
}
