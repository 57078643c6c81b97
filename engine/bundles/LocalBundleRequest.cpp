/*
 * Passes a packaged bundle's path to the bundle system, then opens the bytes left in the request.
 * Send has to come first, and GetContent refuses until `done` is set.
 */
#include "engine/bundles/LocalBundleRequest.h"

#include "engine/bundles/BundleSystem.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"

namespace Engine {

std::shared_ptr<LocalBundleRequest> LocalBundleRequest::GetAssetBundle(const std::string& path) {
    auto request = std::make_shared<LocalBundleRequest>();
    request->path = path;
    return request;
}

void LocalBundleRequest::Send() {
    if (sent) return;
    sent = true;
    Runtime::Get().System<BundleSystem>().Send(shared_from_this());
}

AssetBundle* LocalBundleRequest::GetContent(std::string& failure) {
    if (AssetBundle* bundle = content.Get()) return bundle;
    if (!done) {
        failure = "the request for " + path + " has not finished";
        return nullptr;
    }
    if (networkError || httpError) {
        failure = errorText;
        return nullptr;
    }
    AssetBundle* bundle = Runtime::Get().System<BundleSystem>().OpenBytes(Files::LastPathPiece(path), bytes, path, failure);
    if (bundle != nullptr) {
        content = bundle;
        // The bytes are kept when the open fails, so a later call tries them again; after a
        // success `content` answers instead.
        bytes.clear();
    }
    return bundle;
}

}  // namespace Engine
