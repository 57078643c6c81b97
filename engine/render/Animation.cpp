/*
 * Scales the object uniformly along a curve over a fixed clip length. Start may call Play, which
 * rewinds and poses at once; Update then adds frame time and poses until the clip ends or wraps.
 * Stop rewinds the clock but leaves the object at its last scale.
 */
#include "engine/render/Animation.h"

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

void Animation::Play() {
    playing = true;
    elapsed = 0;
    Apply();
}

void Animation::Apply() {
    if (scale.Length() == 0 || !(clipLength > 0)) return;
    const float s = scale.Evaluate(elapsed / clipLength);
    transform()->SetLocalScale({s, s, s});
}

void Animation::Stop() {
    playing = false;
    elapsed = 0;
}

void Animation::Start() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!playing) return;
    elapsed += Time::deltaTime();
    if (elapsed < clipLength) {
        Apply();
        return;
    }
    if (loop && clipLength > 0) {
        // Drops whole passes and keeps the remainder, so no time is lost at the wrap: 2.5 s into a
        // 1 s clip becomes 0.5 s.
        elapsed -= clipLength * static_cast<float>(static_cast<int>(elapsed / clipLength));
        Apply();
        return;
    }
    // Played through: the clip's last pose stays.
    elapsed = clipLength;
    Apply();
    playing = false;
    elapsed = 0;
}

}  // namespace Engine

AERO_TYPE(Engine::Animation, "Engine.Animation", Engine::Component) {
    t.Field("clipLength", &Engine::Animation::clipLength);
    t.Field("loop", &Engine::Animation::loop);
    t.Field("playAutomatically", &Engine::Animation::playAutomatically);
    t.Field("scale", &Engine::Animation::scale);
    t.Operation("Play", &Engine::Animation::Play);
    t.Operation("Stop", &Engine::Animation::Stop);
}
