#pragma once
// A glow drawn over the view at its object's screen position, scaled by brightness; it fades out while a
// collider stands between the camera and its source, and back in once the line is clear.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Camera;
class RenderSystem;

class LensFlare : public Component {
public:
    ~LensFlare() override;
    bool IsBehaviour() const override { return false; }

    float brightness = 1;
    Colour colour = Colour::White();
    // How fast the flare fades out behind a collider and back in, in full brightness per second.
    float fadeSpeed = 3;
    // Directional flares sit at infinity along the object's backward axis (a sun flare).
    bool directional = false;

    // The source as seen from `eye`: the object's position, or for a directional flare the point `distance`
    // away from the eye toward the source.
    Vector3 SourceSeenFrom(const Vector3& eye, float distance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;

    // How clear the line from one camera to the source is (0 hidden, 1 clear), kept while that camera
    // sees the flare pass after pass.
    struct Sight {
        Ref<Camera> camera;
        float clear = 1;
        uint64_t pass = 0;
    };

    RenderSystem* system = nullptr;
    std::vector<Sight> sights;
};

}  // namespace Engine
