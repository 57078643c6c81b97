#pragma once
// The parent of the free-flight selection points; markers hide it while their own point is in use.
#include "engine/core/Component.h"

namespace Game::UI {

class AircraftSelections : public Engine::Component {
public:
    // The registered parent, else the first one found in the loaded scenes; reads as none once destroyed.
    static AircraftSelections* Instance();
    // The first one created registers itself.
    void Awake() override;
};

}  // namespace Game::UI
