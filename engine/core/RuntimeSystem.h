#pragma once
// An engine module (physics, input, rendering, audio, UI, network) stepped by the frame loop.
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class Transform;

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
    // Right after `Runtime::ShiftRoots` moved these roots by `delta`: move what the module keeps in world
    // space for objects below them, so the shift changes nothing but coordinates.
    virtual void OnRootsShifted(const std::vector<Transform*>&, const Vector3&) {}
    // Called before objects are torn down at shutdown.
    virtual void Shutdown() {}
};

}  // namespace Engine
