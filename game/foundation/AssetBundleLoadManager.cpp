/*
 * Opens asset bundles on request and records the outcome per name in assetBundleData.
 * LoadAssetBundle marks a name PENDING, waits across frames for a file or packaged-asset request,
 * then stores the bundle or a failure state; UpdateAssetBundleState only probes for presence.
 * PENDING doubles as a lock between these routines, and changing it to an error state, as
 * CleanupAssetBundle does, calls off a running load.
 */
#include "game/foundation/AssetBundleLoadManager.h"

#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/LocalBundleRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Files.h"

Engine::Ref<AssetBundleLoadManager> AssetBundleLoadManager::instance;

namespace {
[[maybe_unused]] const bool instanceReset = Engine::ResetWhenRuntimeEnds(AssetBundleLoadManager::instance);

// The desktop development run reads bundles from files as the editor does; the Android profile
// takes the packaged-asset request.
bool LoadsFromFiles() {
    Engine::DevicePlatform platform = Engine::Runtime::Get().device().Platform();
    return platform == Engine::DevicePlatform::Desktop || platform == Engine::DevicePlatform::IPhone;
}
}  // namespace

void AssetBundleLoadManager::Awake() {
    // A second manager destroys itself before touching instance or the cache.
    if (instance && instance.Get() != this) {
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
    if (debugClearCacheOnPlay) Engine::AssetBundle::ClearCache();
}

BundleState AssetBundleLoadManager::GetAssetBundleState(const std::string& name) const {
    // A name never recorded reads as FAILED_UNKNOWN_ERROR, which is neither pending nor
    // successful.
    auto it = assetBundleData.find(name);
    return it == assetBundleData.end() ? BundleState::FAILED_UNKNOWN_ERROR : it->second.state;
}

bool AssetBundleLoadManager::IsBundlePending(const std::string& name) const {
    return GetAssetBundleState(name) == BundleState::PENDING;
}

Engine::AssetBundle* AssetBundleLoadManager::GetAssetBundle(const std::string& name) const {
    auto it = assetBundleData.find(name);
    return it == assetBundleData.end() ? nullptr : it->second.bundle.Get();
}

void AssetBundleLoadManager::SetBundleState(const std::string& name, BundleState state) {
    auto it = assetBundleData.find(name);
    // A new entry starts without a bundle; an existing one keeps its bundle reference, whatever
    // the new state.
    if (it == assetBundleData.end()) assetBundleData.emplace(name, BundleData(nullptr, state));
    else it->second.state = state;
}

void AssetBundleLoadManager::AddToAssetBundleStorage(const std::string& name, Engine::AssetBundle* bundle) {
    // LoadAssetBundle calls this only with a bundle in hand, since SUCCESS without one counts as
    // an error.
    assetBundleData[name] = BundleData(bundle, BundleState::SUCCESS);
}

bool AssetBundleLoadManager::IsBundleStateError(const std::string& name, BundleState state) const {
    switch (state) {
        case BundleState::PENDING: return false;
        // UpdateAssetBundleState can set SUCCESS without a bundle; that reads as an error here, so
        // LoadAssetBundle still opens it.
        case BundleState::SUCCESS: return GetAssetBundle(name) == nullptr;
        // INACTIVE lands here too, so a cleaned-up bundle can be loaded again.
        default: return true;
    }
}

// A finished request with a network error counts as invalid; the same error while unfinished means
// no connection. With all three flags false, as when the desktop file is absent, the result is
// FAILED_STORAGE_ERROR.
BundleState AssetBundleLoadManager::GetBundleErrorState(bool isHttpError, bool isNetworkError, bool isDone) {
    if (isHttpError || (isNetworkError && isDone)) return BundleState::FAILED_INVALID_REQUEST;
    if (isNetworkError) return BundleState::FAILED_NO_CONNECTION;
    return BundleState::FAILED_STORAGE_ERROR;
}

void AssetBundleLoadManager::CleanupAssetBundle(const std::string& name, bool cleanupReferences) {
    auto it = assetBundleData.find(name);
    if (it == assetBundleData.end()) return;
    // The reference may be empty, for instance while a first load is pending; the state change
    // below then makes that load stop.
    if (Engine::AssetBundle* bundle = it->second.bundle.Get()) bundle->Unload(cleanupReferences);
    it->second.bundle.Reset();
    it->second.state = BundleState::INACTIVE;
}

void AssetBundleLoadManager::LogBundle(const std::string& name, const std::string& what) const {
    if (debugLogBundleLoads) Engine::Log::Info("Bundle: " + name + what, this);
}

std::string AssetBundleLoadManager::BundlePath(const std::string& name) const {
    return (Engine::Runtime::Get().folders().StreamingFolder() / name).string();
}

Engine::Routine AssetBundleLoadManager::LoadAssetBundle(std::string bundleName) {
    if (debugDontLoadAnyBundles) co_return;
    while (GetAssetBundleState(bundleName) == BundleState::PENDING) co_await Engine::WaitForSecondsRealtime(0.25f);
    // Once nothing is pending, a name passes as already loaded only if it is SUCCESS with a
    // bundle; other states are tried again.
    if (assetBundleData.count(bundleName) != 0 && !IsBundleStateError(bundleName, GetAssetBundleState(bundleName)))
        co_return;

    // No suspension lies between the check above and this line, so a second routine for the same
    // name finds PENDING and waits instead of opening the bundle twice.
    SetBundleState(bundleName, BundleState::PENDING);
    const std::string path = BundlePath(bundleName);
    Engine::Ref<Engine::AssetBundle> bundle;
    bool isHttpError = false, isNetworkError = false, isDone = false;

    if (LoadsFromFiles() && Engine::Files::Exists(path)) {
        LogBundle(bundleName, " is being loaded from local files!");
        auto request = Engine::AssetBundle::LoadFromFileAsync(path);
        while (!request->isDone()) {
            co_await Engine::NextFrame();
            // PENDING is not an error, but INACTIVE, left by CleanupAssetBundle, is. The routine
            // then ends without writing a state, so the cancelling call's value stands.
            if (IsBundleStateError(bundleName, GetAssetBundleState(bundleName))) {
                Engine::Log::Error("error", this);
                // Nobody takes a bundle opened for a load that was called off; close it so the name stays free.
                if (Engine::AssetBundle* orphan = request->bundle()) orphan->Unload(false);
                co_return;
            }
        }
        bundle = request->bundle();
    } else if (Engine::Runtime::Get().device().IsAndroid()) {
        auto request = Engine::LocalBundleRequest::GetAssetBundle(path);
        request->Send();
        while (!request->isDone()) {
            co_await Engine::NextFrame();
            // Called off in the same way, but before GetContent has been asked for a bundle, so
            // there is none to close.
            if (IsBundleStateError(bundleName, GetAssetBundleState(bundleName))) co_return;
        }
        isHttpError = request->isHttpError();
        isNetworkError = request->isNetworkError();
        isDone = request->isDone();
        if (isHttpError || isNetworkError || !isDone) {
            LogBundle(bundleName, " could not be loaded from local files..");
        } else {
            std::string failure;
            bundle = request->GetContent(failure);
            // The error flags stay clear when extraction fails, so the final step records
            // FAILED_STORAGE_ERROR.
            if (!bundle) Engine::Log::Error("Failed to get assetbundle content loaded from local files - " + failure, this);
            else LogBundle(bundleName, " was loaded from local files!");
        }
    }

    // A load that was not called off leaves PENDING here, which releases routines waiting on this
    // name.
    if (bundle) AddToAssetBundleStorage(bundleName, bundle.Get());
    else SetBundleState(bundleName, GetBundleErrorState(isHttpError, isNetworkError, isDone));
}

// The flag is part of the call but never consulted: no load is held back on a mobile network.
Engine::Routine AssetBundleLoadManager::UpdateAssetBundleState(std::string bundleName,
                                                              [[maybe_unused]] bool allowMobileNetworkDownload) {
    // A pending name belongs to another routine, so its state is left alone.
    if (debugDontLoadAnyBundles || IsBundlePending(bundleName)) co_return;
    SetBundleState(bundleName, BundleState::PENDING);
    const std::string path = BundlePath(bundleName);
    if (LoadsFromFiles()) {
        if (Engine::Files::Exists(path)) {
            // Only presence is checked; no bundle is opened or stored.
            SetBundleState(bundleName, BundleState::SUCCESS);
            LogBundle(bundleName, " exists in game files and state has been updated!");
        }
    } else if (Engine::Runtime::Get().device().IsAndroid()) {
        auto request = Engine::LocalBundleRequest::GetAssetBundle(path);
        request->Send();
        while (!request->isDone()) co_await Engine::NextFrame();
        if (request->isHttpError() || request->isNetworkError()) {
            SetBundleState(bundleName, BundleState::FAILED_INVALID_REQUEST);
            LogBundle(bundleName, " does not exist in game files and state has been updated..");
        } else {
            SetBundleState(bundleName, BundleState::SUCCESS);
            LogBundle(bundleName, " exists in game files and state has been updated!");
        }
    }
}

AERO_TYPE(AssetBundleLoadManager, "AssetBundleLoadManager", Engine::Component) {
    t.Field("debugClearCacheOnPlay", &AssetBundleLoadManager::debugClearCacheOnPlay);
    t.Field("debugDontLoadAnyBundles", &AssetBundleLoadManager::debugDontLoadAnyBundles);
    t.Field("debugLogBundleLoads", &AssetBundleLoadManager::debugLogBundleLoads);
}
