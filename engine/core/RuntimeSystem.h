#pragma once
// An engine module (physics, input, rendering, audio, UI, network) stepped by the frame loop.

namespace Engine {

class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    // Frame step 2: input snapshot, network pump.
    virtual void BeginFrame() {}
    // Frame step 5, once per fixed step after the scripts' fixed steps: simulation and contacts.
    virtual void FixedSimulate(float) {}
    // Frame step 9.
    virtual void Animate(float) {}
    // Frame step 13: visibility, layout, render, audio.
    virtual void EndFrame() {}
    // Called before objects are torn down at shutdown.
    virtual void Shutdown() {}
};

}  // namespace Engine
