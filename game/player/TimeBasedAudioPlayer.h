#pragma once
// Ground ambience by the hour of day, faded out by fast or high flight.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"

namespace Game::Core {

class TimeBasedAudioPlayer : public Engine::Component {
public:
    static inline const std::string playertag = "Player";
    // Speed and height above ground at which the fades reach silence.
    static constexpr float SilentSpeed = 30;
    static constexpr float SilentHeight = 100;

    void Start() override;
    void Update() override;

    // The volume at `hour` for a flight at `speed` and `height` above ground.
    float VolumeAt(float hour, bool flying, float speed, float height) const;

    Engine::Curve timeVolume;
    bool fadeBySpeed = false;
    bool fadeByAltitude = false;
    Engine::Ref<Engine::AudioSource> source;
};

}  // namespace Game::Core
