#pragma once
// One promotion slot on screen: shows the ad the rotation picks for its shape and offset, still at once and
// animated once the frames are ready, reports the impression, and on a tap the click and the store link.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/crosspromo/IASAdSize.h"

class IAS_Handler : public Engine::Component {
public:
    IASAdSize adSize = IASAdSize::Square;
    int adOffset = 0;

    int activeId = 0;
    int activeAdTextureId = -1;
    std::string activeUrl;
    bool isTextureAssigned = false;
    bool isActiveTextureAnimated = false;
    int activeFrameIndex = 0;
    float timeSinceLastFrame = 0;
    float timeUntilNextFrame = 0;
    Engine::Ref<Engine::Button> selfButton;
    Engine::Ref<Engine::RawImage> selfImage;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetupAdvert();
    void OnClick();

private:
    void OnIASReady(IASAdSize shape);
    void OnIASForced(IASAdSize shape);
    void OnIASForceReset();
    void OnIASAnimationReady(int textureId);
    void DropAdvert();
    void Show(const std::string& textureName);
};
