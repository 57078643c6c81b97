/*
 * Declares the table of bundle states and the routines that fill it. Callers start
 * LoadAssetBundle, watch the state by name, then take the bundle with GetAssetBundle;
 * CleanupAssetBundle releases it and leaves the entry INACTIVE, ready for another load.
 */
#pragma once
// Loads asset bundles by name from the streaming assets and keeps each one's state.
#include <map>
#include <string>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/BundleData.h"
#include "game/foundation/BundleState.h"

class AssetBundleLoadManager : public Engine::Component {
public:
    // The first manager created; later ones remove themselves.
    static Engine::Ref<AssetBundleLoadManager> instance;

    void Awake() override;

    BundleState GetAssetBundleState(const std::string& name) const;
    bool IsBundlePending(const std::string& name) const;
    Engine::AssetBundle* GetAssetBundle(const std::string& name) const;
    void SetBundleState(const std::string& name, BundleState state);
    void AddToAssetBundleStorage(const std::string& name, Engine::AssetBundle* bundle);
    // The name matters only for SUCCESS, where the stored bundle must exist as well.
    bool IsBundleStateError(const std::string& name, BundleState state) const;
    static BundleState GetBundleErrorState(bool isHttpError, bool isNetworkError, bool isDone);
    // The flag is handed on to the bundle's Unload.
    void CleanupAssetBundle(const std::string& name, bool cleanupReferences);

    // Routines; start them on this manager.
    Engine::Routine LoadAssetBundle(std::string bundleName);
    Engine::Routine UpdateAssetBundleState(std::string bundleName, bool allowMobileNetworkDownload);

    bool debugClearCacheOnPlay = false;
    // Makes both routines return at once with the states untouched.
    bool debugDontLoadAnyBundles = false;
    bool debugLogBundleLoads = false;
    // Entries are kept after cleanup, so INACTIVE tells a released name from an unknown one.
    std::map<std::string, BundleData> assetBundleData;

private:
    void LogBundle(const std::string& name, const std::string& what) const;
    std::string BundlePath(const std::string& name) const;
};
