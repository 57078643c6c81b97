#pragma once
// A mission that never initiates: for tests that only need a running mission to be found.
#include "game/missions/Mission.h"

namespace TestSupport {

class IdleMission : public Game::Systems::Missions::Mission {
public:
    // The name scene files give the type.
    static const char* TypeName();

    void Start() override;
    void InitiateMission() override;
};

}  // namespace TestSupport
