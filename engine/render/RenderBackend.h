#pragma once
// What a renderer with a real output implements: it is handed each frame after culling.
namespace Engine {

struct RenderFrame;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const RenderFrame& frame) = 0;
};

}  // namespace Engine
