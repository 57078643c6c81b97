#pragma once
// A data-only bundle of named templates and the assets they use, opened from content/streaming/.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"

namespace Engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;
class Runtime;

// File format: one JSON file named like the bundle, without an extension:
//   {"bundle": 1, "assets": {"Trees 1.json": {"objects": [...]}, "leaf.json": {"type": "Engine.Material", ...}}}
// An entry with "objects" is a template (exactly one root), one with "type" a data asset. Inside a bundle,
// {"asset": "leaf.json"} names the bundle's own entry when it has one, else a content asset as usual.
// Opening and loading only build objects from data; nothing in a bundle runs.
class AssetBundle : public Asset {
public:
    // The extension of template entries, as for template files under content/templates.
    static constexpr const char* templateExtension = ".json";
    static constexpr int formatVersion = 1;

    // Opens the bundle file on a later frame; the request's bundle is none when the file is missing,
    // is no bundle, or a bundle of the same name is open already.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    // Bundle downloads are never cached on disk, so there is nothing to remove: always succeeds.
    static bool ClearCache();

    // Loads the named entry on a later frame (request asset none when it is missing or does not build).
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name);
    // The same, at once. Entries are matched exactly, else ignoring case; a loaded entry is shared.
    Asset* LoadAsset(const std::string& name);
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetNames() const;

    // Closes the bundle (its handle reads as none from then on). With `unloadAllLoadedObjects` every
    // template and asset loaded from it is destroyed too; otherwise they stay valid.
    void Unload(bool unloadAllLoadedObjects);

    // For the bundle system: validates a parsed bundle document (empty on success).
    static std::string Validate(const JsonValue& document);

private:
    friend class BundleSystem;
    Runtime* runtime = nullptr;
    std::string source;  // file or packaged path, for messages
    JsonValue entries;   // the "assets" object
    std::vector<Ref<Asset>> loaded;
    std::vector<std::string> building;  // cycle guard while loading dependencies

    const JsonValue* FindEntry(const std::string& name, std::string& entryName) const;
    std::string AssetKey(const std::string& entryName) const;
    bool ResolveReferences(JsonValue& value, std::vector<std::string>& errors);
};

}  // namespace Engine
