#pragma once
// The pre-flight checklist of a mission: five cockpit items in a fixed order on the mission screen's
// checklist line; the last one done grants the mission's second star.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Game::Systems::Missions {

class CheckList : public Engine::Component {
public:
    // Objective texts of the five items, in order.
    static const std::array<const char*, 5> ItemTexts;
    static constexpr const char* DoneText = "Checklist Done";

    void Start() override;

    // An aircraft without animated gear has nothing to retract: the gear item counts as done.
    void SetGears(bool has);
    // Toggle handlers, each given the toggle's new value; a satisfied item stays satisfied.
    void CheckDoors(bool open);
    void CheckSeatbelts(bool fastened);
    void CheckLights(bool on);
    void CheckCtrlTower(bool muted);
    void CheckGears(bool down);

    bool areGearsOff = false;
    bool hasActualGears = false;
    bool hasCtrlTower = false;
    bool hasDoors = false;
    bool hasLights = false;
    bool hasSeatbelts = false;
    Engine::Event<> OnDone;

private:
    Engine::Routine CheckItem();
    bool ItemDone(int step) const;
};

}  // namespace Game::Systems::Missions
