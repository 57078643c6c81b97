#pragma once
// The third star of the timed missions: the player sits in an aircraft that has come to a stop while the
// scene's countdown still runs.
namespace Game::Systems::Missions {

class TimedLanding {
public:
    // A missing or inactive countdown counts as run out.
    static bool StoppedInTime();
};

}  // namespace Game::Systems::Missions
