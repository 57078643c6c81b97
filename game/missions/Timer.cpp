/*
 * Derives the remaining time from the clock reading taken in Awake instead of summing frame times,
 * so seconds added by AddTime show up at the next Update.
 */
#include "game/missions/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Systems::Missions {

void Timer::Awake() {
    initialTime = Engine::Time::time();
    t = static_cast<float>(time);
}

void Timer::Update() {
    t = static_cast<float>(time) + initialTime - Engine::Time::time();
    if (Engine::Text* label = text.Get()) label->text = Format(t);
}

std::string Timer::Format(float remaining) {
    int minutes = std::max(static_cast<int>(remaining / 60), 0);
    // Fractions are cut off: 74.9 gives 1 and 14, and 0.5 already reads "0:00" although isFinished
    // is still false.
    int seconds = std::max(static_cast<int>(std::fmod(remaining, 60.0f)), 0);
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Timer;
AERO_TYPE(Game::Systems::Missions::Timer, "Game.Systems.Missions.Timer", Engine::Component) {
    t.Field("time", &Timer::time);
    t.Field("text", &Timer::text);
    t.Operation("AddTime", &Timer::AddTime);
}
