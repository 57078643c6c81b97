#pragma once
// One finger on the screen as seen in the current frame's input snapshot.
#include "engine/math/Vector2.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    // Screen pixels, origin at the bottom-left corner, y up.
    Vector2 position;
    // Where the finger went down.
    Vector2 rawPosition;
    // Movement since the previous frame in pixels; zero in the frame it began.
    Vector2 deltaPosition;
    // Unscaled seconds since the previous change of this touch.
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

const char* TouchPhaseName(TouchPhase phase);

}  // namespace Engine
