#include "engine/render/Animation.h"

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

void Animation::Play() {
    playing = true;
    elapsed = 0;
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
    if (elapsed < clipLength) return;
    if (loop && clipLength > 0) elapsed -= clipLength * static_cast<float>(static_cast<int>(elapsed / clipLength));
    else Stop();
}

}  // namespace Engine

AERO_TYPE(Engine::Animation, "Engine.Animation", Engine::Component) {
    t.Field("clipLength", &Engine::Animation::clipLength);
    t.Field("loop", &Engine::Animation::loop);
    t.Field("playAutomatically", &Engine::Animation::playAutomatically);
    t.Operation("Play", &Engine::Animation::Play);
    t.Operation("Stop", &Engine::Animation::Stop);
}
