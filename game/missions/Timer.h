#pragma once
// A mission countdown shown as minutes and seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Game::Systems::Missions {

class Timer : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

    bool isFinished() const { return t < 0; }
    void AddTime(int seconds) { time += seconds; }
    float GetRaminingTime() const { return t; }
    // "1:14", "0:09": minutes unpadded, seconds with two digits, nothing below zero.
    static std::string Format(float remaining);

    // Countdown length in seconds.
    int time = 0;
    Engine::Ref<Engine::Text> text;
    float initialTime = 0;
    float t = 0;
};

}  // namespace Game::Systems::Missions
