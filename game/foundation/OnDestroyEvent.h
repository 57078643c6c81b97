#pragma once
// Fires OnNotify when it is destroyed (its object is going, so the object event is not raised).
#include "game/foundation/ObjectEvent.h"

namespace Foundation {

class OnDestroyEvent : public ObjectEvent {
public:
    void OnDestroy() override { OnNotify.Invoke(); }
};

}  // namespace Foundation
