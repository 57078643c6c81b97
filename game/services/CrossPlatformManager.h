#pragma once
// Names the app store this build was installed from and announces it once at start-up.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/StoreKind.h"

class CrossPlatformManager : public Engine::Component {
public:
    // The first manager created; none when none is loaded.
    static CrossPlatformManager* instance();

    // Raised once at start-up: after the success or the failure notice.
    static Engine::Event<>& OnStoreInitializeFinished();
    static Engine::Event<>& OnStoreInitializeSuccessful();
    static Engine::Event<const std::string&>& OnStoreInitializeFailed();

    // AmazonAppStore when the registered manager targets it; GooglePlay otherwise, also with no manager.
    static StoreKind GetActiveStore();
    static std::string GetCleanStoreName(bool useGenericIfUnknown);
    // The clean name of a store kind ("Google Play Store"); for kinds without one, "App Store" or the member
    // name in title case.
    static std::string CleanStoreName(StoreKind kind, bool useGenericIfUnknown);
    // The game's identifier from the Firebase start-up component; empty while there is none.
    static std::string GetUniversalPackageName();

    void Awake() override;
    void Start() override;

    void OnInitialized();
    void OnInitializeFailed(const std::string& error);
    bool hasInitialized() const { return initialized; }

    AndroidStoreKind targetAndroidStore = AndroidStoreKind::GooglePlay;

private:
    bool initialized = false;
};
