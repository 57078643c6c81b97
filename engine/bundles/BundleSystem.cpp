/*
 * Owns the open bundles and finishes queued opens, loads and local file requests at the start of a
 * later frame. Each request is stored with the frame number it was made in, and BeginFrame takes
 * those from earlier frames, does the work synchronously and marks them complete. Closed bundles
 * move from `open` to `closed` and are freed at the next BeginFrame. Opening directly through
 * OpenFile or OpenBytes skips the queue.
 */
#include "engine/bundles/BundleSystem.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/AssetBundleRequest.h"
#include "engine/bundles/LocalBundleRequest.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/io/PackagedAssetReader.h"

namespace Engine {

BundleSystem::BundleSystem(Runtime& rt) : runtime(rt) {}

// Defined here because the header just forward declares AssetBundle, and destroying the
// unique_ptrs needs the full type.
BundleSystem::~BundleSystem() = default;

// The caller and the queue share the request. Made in frame 10, it is completed by BeginFrame of
// frame 11 at the earliest, so the caller has time to attach to it.
std::shared_ptr<AssetBundleCreateRequest> BundleSystem::OpenAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    opens.push_back({request, path, runtime.clock().frameCount()});
    return request;
}

std::shared_ptr<AssetBundleRequest> BundleSystem::LoadAsync(AssetBundle& bundle, const std::string& name) {
    auto request = std::make_shared<AssetBundleRequest>();
    loads.push_back({request, Ref<AssetBundle>(&bundle), name, runtime.clock().frameCount()});
    return request;
}

void BundleSystem::Send(const std::shared_ptr<LocalBundleRequest>& request) {
    locals.push_back({request, runtime.clock().frameCount()});
}

// The alive check lets a name be used again once its bundle was destroyed, even if it is still
// listed.
AssetBundle* BundleSystem::FindOpen(const std::string& name) const {
    for (auto& bundle : open)
        if (bundle->IsAlive() && bundle->GetName() == name) return bundle.get();
    return nullptr;
}

int BundleSystem::openCount() const { return static_cast<int>(open.size()); }

// Nothing is stored, so the call is merely counted for cacheClears.
bool BundleSystem::ClearCache() {
    ++clears;
    return true;
}

AssetBundle* BundleSystem::OpenFile(const std::string& path, std::string& failure) {
    FileReadResult read = Files::ReadAll(path);
    if (!read.Ok()) {
        failure = "Unable to open the bundle file " + path + ": " + read.message;
        return nullptr;
    }
    return OpenBytes(Files::LastPathPiece(path), read.bytes, path, failure);
}

// The checks run before anything is created, so a failure leaves the open bundles as they were.
AssetBundle* BundleSystem::OpenBytes(const std::string& name, const std::string& bytes, const std::string& source,
                                     std::string& failure) {
    if (FindOpen(name) != nullptr) {
        failure = "The bundle '" + name + "' cannot be opened because a bundle of that name is open already";
        return nullptr;
    }
    JsonParseResult parsed = Json::Parse(bytes);
    if (!parsed.Ok()) {
        failure = source + ": not a bundle: " + parsed.error;
        return nullptr;
    }
    if (std::string invalid = AssetBundle::Validate(*parsed.value); !invalid.empty()) {
        failure = source + ": not a bundle: " + invalid;
        return nullptr;
    }
    auto bundle = std::make_unique<AssetBundle>();
    bundle->runtime = &runtime;
    bundle->source = source;
    bundle->SetName(name);
    // Validate has made sure "assets" exists and is an object, so operator[] cannot insert a null
    // member here.
    bundle->entries = std::move((*parsed.value)["assets"]);
    AssetBundle* raw = bundle.get();
    open.push_back(std::move(bundle));
    return raw;
}

// Destroying ends the bundle's life for its handles, but the memory moves to `closed`, since
// AssetBundle::Unload is still running on this object. A bundle not in `open` is destroyed without
// being kept.
void BundleSystem::Close(AssetBundle& bundle) {
    auto it = std::find_if(open.begin(), open.end(), [&](auto& b) { return b.get() == &bundle; });
    runtime.DestroyImmediate(&bundle);
    if (it == open.end()) return;
    closed.push_back(std::move(*it));
    open.erase(it);
}

void BundleSystem::BeginFrame() {
    closed.clear();
    const int64_t now = runtime.clock().frameCount();
    // Splits off the entries from before this frame, both halves keeping their order. With now =
    // 11, frame 10 is due and frame 11 stays. Working on a separate vector also lets a load queue
    // new requests without disturbing the loop.
    auto takeDue = [now](auto& pending) {
        using Vec = std::remove_reference_t<decltype(pending)>;
        Vec due;
        auto split = std::stable_partition(pending.begin(), pending.end(), [now](auto& p) { return p.frame >= now; });
        std::move(split, pending.end(), std::back_inserter(due));
        pending.erase(split, pending.end());
        return due;
    };

    for (auto& p : takeDue(opens)) {
        // Nobody waits for an abandoned open: leave the bundle closed so its name stays free.
        if (p.request.use_count() > 1) {
            std::string failure;
            AssetBundle* bundle = OpenFile(p.path, failure);
            if (bundle == nullptr) Log::Error(failure);
            p.request->result = bundle;
        }
        p.request->SetProgress(1);
        p.request->Complete();
    }
    for (auto& p : takeDue(loads)) {
        // A bundle closed since the request was made reads as none; the request still completes,
        // with no asset.
        if (AssetBundle* bundle = p.bundle.Get()) p.request->result = bundle->LoadAsset(p.name);
        p.request->SetProgress(1);
        p.request->Complete();
    }
    if (!locals.empty()) {
        PackagedAssetReader reader(runtime.folders().ContentRoot());
        for (auto& p : takeDue(locals)) {
            LocalBundleRequest& r = *p.request;
            FileReadResult read = reader.Read(r.path);
            if (read.Ok()) {
                r.code = 200;
                r.bytes = std::move(read.bytes);
            } else if (read.error == FileError::NotFound) {
                // A missing file is reported as a failed connection with no status code from here,
                // unlike other read errors, which give 403 or 500 and a text such as "HTTP/1.1
                // 403: ...".
                r.networkError = true;
                r.errorText = "Cannot connect to destination host: " + read.message;
            } else {
                r.httpError = true;
                r.code = read.error == FileError::AccessDenied ? 403 : 500;
                r.errorText = "HTTP/1.1 " + std::to_string(r.code) + ": " + read.message;
            }
            // Set last, once the code, bytes or error text are in place.
            r.done = true;
        }
    }
}

// Pending requests are dropped without being completed, so a holder must not wait for them after
// this. Open bundles stay until the system is destroyed.
void BundleSystem::Shutdown() {
    opens.clear();
    loads.clear();
    locals.clear();
}

}  // namespace Engine
