#pragma once
// A local web request for a bundle packaged with the app, as the Android build reads its streaming assets.
#include <memory>
#include <string>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/Ref.h"

namespace Engine {

class LocalBundleRequest : public std::enable_shared_from_this<LocalBundleRequest> {
public:
    // A request for the bundle at `path`, read through the runtime's packaged-asset reader once sent.
    static std::shared_ptr<LocalBundleRequest> GetAssetBundle(const std::string& path);

    // Starts the request; it is done on a later frame. A second call does nothing.
    void Send();
    bool isSent() const { return sent; }
    bool isDone() const { return done; }
    // A missing asset is a network error (nothing answered); an unreadable one an HTTP error.
    bool isNetworkError() const { return networkError; }
    bool isHttpError() const { return httpError; }
    long responseCode() const { return code; }
    const std::string& error() const { return errorText; }
    const std::string& url() const { return path; }

    // Extracts the bundle from the received bytes; none, with `failure` set, when the request has not
    // finished, failed, or its bytes are no bundle (or one of that name is open). Repeated calls give the same bundle.
    AssetBundle* GetContent(std::string& failure);

private:
    friend class BundleSystem;
    std::string path;
    std::string bytes;
    bool sent = false;
    bool done = false;
    bool networkError = false;
    bool httpError = false;
    long code = 0;
    std::string errorText;
    Ref<AssetBundle> content;
};

}  // namespace Engine
