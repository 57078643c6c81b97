#pragma once
// Opens bundles, tracks the open ones by name and completes bundle requests on later frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"

namespace Engine {

class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleRequest;
class LocalBundleRequest;
class Runtime;

class BundleSystem : public RuntimeSystem {
public:
    explicit BundleSystem(Runtime& runtime);
    ~BundleSystem() override;

    std::shared_ptr<AssetBundleCreateRequest> OpenAsync(const std::string& path);
    std::shared_ptr<AssetBundleRequest> LoadAsync(AssetBundle& bundle, const std::string& name);
    void Send(const std::shared_ptr<LocalBundleRequest>& request);

    // Opens at once: none, with `failure` set, when the bytes are no bundle or the name is taken.
    AssetBundle* OpenFile(const std::string& path, std::string& failure);
    AssetBundle* OpenBytes(const std::string& name, const std::string& bytes, const std::string& source,
                           std::string& failure);
    AssetBundle* FindOpen(const std::string& name) const;
    int openCount() const;
    bool ClearCache();
    int cacheClears() const { return clears; }

    void BeginFrame() override;
    void Shutdown() override;

private:
    friend class AssetBundle;
    void Close(AssetBundle& bundle);

    struct PendingOpen {
        std::shared_ptr<AssetBundleCreateRequest> request;
        std::string path;
        int64_t frame = 0;
    };
    struct PendingLoad {
        std::shared_ptr<AssetBundleRequest> request;
        Ref<AssetBundle> bundle;
        std::string name;
        int64_t frame = 0;
    };
    struct PendingLocal {
        std::shared_ptr<LocalBundleRequest> request;
        int64_t frame = 0;
    };

    Runtime& runtime;
    std::vector<std::unique_ptr<AssetBundle>> open;
    std::vector<std::unique_ptr<AssetBundle>> closed;  // freed at the next frame, so callers' pointers stay readable
    std::vector<PendingOpen> opens;
    std::vector<PendingLoad> loads;
    std::vector<PendingLocal> locals;
    int clears = 0;
};

}  // namespace Engine
