/*
 * Binds one on-screen image to the ad that IAS_Manager has chosen for its shape and offset. Awake
 * prepares a hidden image and a button, OnEnable subscribes to the manager's events and tries to
 * fill the slot, and each event retries, drops or animates what is shown. The active ids and link
 * are copied when an ad is assigned, so a tap concerns the ad on screen even if the rotation has
 * moved on. Update steps through frames only while an animation is active.
 */
#include "game/crosspromo/IAS_Handler.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "game/crosspromo/IAS_Manager.h"

void IAS_Handler::Awake() {
    selfImage = GetComponent<Engine::RawImage>();
    if (!selfImage) {
        Engine::Log::Error("Raw Image component missing on IAS handler object!", gameObject());
        // Without an image the component stays idle: OnEnable, SetupAdvert and OnClick each return
        // when selfImage is not set.
        return;
    }
    selfButton = gameObject()->AddComponent<Engine::Button>();
    selfButton->onClick.AddListener(this, [this] { OnClick(); });
    selfImage->texture.clear();
    selfImage->colour = Engine::Colour(1, 1, 1, 0);
}

void IAS_Handler::OnEnable() {
    if (!selfImage) return;
    IAS_Manager::OnIASImageDownloaded().Subscribe(this, &IAS_Handler::OnIASReady);
    IAS_Manager::OnForceChangeWanted().Subscribe(this, &IAS_Handler::OnIASForced);
    IAS_Manager::OnIASForceReset().Subscribe(this, &IAS_Handler::OnIASForceReset);
    IAS_Manager::OnAnimatedTexturesReady().Subscribe(this, &IAS_Handler::OnIASAnimationReady);
    // Called after subscribing because the picture may have become ready while this object was
    // disabled, and that event will not come again.
    SetupAdvert();
}

void IAS_Handler::OnDisable() {
    IAS_Manager::OnIASImageDownloaded().Unsubscribe(this, &IAS_Handler::OnIASReady);
    IAS_Manager::OnForceChangeWanted().Unsubscribe(this, &IAS_Handler::OnIASForced);
    IAS_Manager::OnIASForceReset().Unsubscribe(this, &IAS_Handler::OnIASForceReset);
    IAS_Manager::OnAnimatedTexturesReady().Unsubscribe(this, &IAS_Handler::OnIASAnimationReady);
    isTextureAssigned = false;
}

void IAS_Handler::Show(const std::string& textureName) {
    selfImage->texture = textureName;
    selfImage->colour = Engine::Colour(1, 1, 1, 1);
}

void IAS_Handler::SetupAdvert() {
    // An assigned slot returns here, so repeated image events neither swap the ad nor report
    // another impression.
    if (!selfImage || isTextureAssigned || !IAS_Manager::IsAdReady(adSize, adOffset)) return;
    isActiveTextureAnimated = false;
    const Engine::Texture2D* texture = IAS_Manager::GetAdTexture(adSize, adOffset);
    if (!texture) return;
    Show(texture->name());
    isTextureAssigned = true;
    IAS_Manager* manager = IAS_Manager::instance();
    const IAS_Manager::AdData* ad = manager->GetAdData(adSize, adOffset);
    activeId = IAS_Manager::GetAdId(adSize, adOffset, ad);
    activeAdTextureId = IAS_Manager::GetAdTextureId(adSize, adOffset, ad);
    activeUrl = IAS_Manager::GetAdURL(adSize, adOffset, ad);
    // The active ids must be set by now: for frames that are already built, LoadAnimatedTextures
    // raises its event inside the call, and OnIASAnimationReady compares the id with
    // activeAdTextureId.
    manager->OnImpression(activeId);
    if (IAS_Manager::IsAnimatedAdTexture(adSize, adOffset, ad))
        manager->LoadAnimatedTextures(activeAdTextureId, adSize, adOffset);
}

void IAS_Handler::DropAdvert() {
    isTextureAssigned = false;
    isActiveTextureAnimated = false;
    activeAdTextureId = -1;
    activeId = -1;
    activeUrl.clear();
}

void IAS_Handler::OnIASReady(IASAdSize shape) {
    if (shape == adSize) SetupAdvert();
}

void IAS_Handler::OnIASForced(IASAdSize shape) {
    if (shape != adSize) return;
    // The drop has to come first, or SetupAdvert would return at isTextureAssigned. If the next ad
    // is not ready, the old picture stays visible but taps do nothing until an image event fills
    // the slot.
    DropAdvert();
    SetupAdvert();
}

void IAS_Handler::OnIASForceReset() {
    DropAdvert();
    if (!selfImage) return;
    selfImage->texture.clear();
    selfImage->colour = Engine::Colour(1, 1, 1, 0);
}

void IAS_Handler::OnIASAnimationReady(int textureId) {
    IAS_Manager* manager = IAS_Manager::instance();
    // The event reaches every subscribed handler, so those showing another texture ignore it.
    if (!manager || textureId != activeAdTextureId) return;
    const auto* entry = manager->TextureData(textureId);
    if (!entry || entry->animatedTextureFrames.empty() || !entry->animatedTextureFrames[0].texture) return;
    activeFrameIndex = 0;
    timeSinceLastFrame = 0;
    isActiveTextureAnimated = true;
    Show(entry->animatedTextureFrames[0].texture->name());
}

void IAS_Handler::Update() {
    if (!isActiveTextureAnimated) return;
    IAS_Manager* manager = IAS_Manager::instance();
    const auto* entry = manager ? manager->TextureData(activeAdTextureId) : nullptr;
    if (!entry || entry->animatedTextureFrames.empty()) {
        isActiveTextureAnimated = false;
        return;
    }
    timeSinceLastFrame += Engine::Time::unscaledDeltaTime();
    // A frame is shown first and its own duration waited afterwards. With three frames the index
    // runs 0, 1, 2, 0. Unscaled time keeps this going while game time stands still.
    if (timeSinceLastFrame < timeUntilNextFrame) return;
    const auto& frames = entry->animatedTextureFrames;
    if (activeFrameIndex < 0 || static_cast<size_t>(activeFrameIndex) >= frames.size()) activeFrameIndex = 0;
    const auto& frame = frames[static_cast<size_t>(activeFrameIndex)];
    if (frame.texture) Show(frame.texture->name());
    timeUntilNextFrame = frame.timeUntilFrameChange;
    timeSinceLastFrame = 0;
    activeFrameIndex = (activeFrameIndex + 1) % static_cast<int>(frames.size());
}

void IAS_Handler::OnClick() {
    IAS_Manager* manager = IAS_Manager::instance();
    if (!selfImage || activeUrl.empty() || !manager) return;
    // The click goes first so that its ping is started before OpenURL begins to wait for active
    // pings.
    manager->OnClick(activeId);
    manager->OpenURL(activeUrl);
}

AERO_TYPE(IAS_Handler, "IAS_Handler", Engine::Component) {
    t.Field("adSize", &IAS_Handler::adSize);
    t.Field("adOffset", &IAS_Handler::adOffset);
}
