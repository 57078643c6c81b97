/*
 * Loads named entries out of one parsed JSON document and turns them into shared templates or data
 * assets. An asynchronous load is queued in BundleSystem, which later calls the same LoadAsset
 * that direct callers use. LoadAsset finds the entry, resolves its references through
 * ResolveReferences, which calls LoadAsset again for each dependency, then builds the result and
 * registers it in the asset database. The `building` list is shared by this recursion to catch
 * cycles, while `loaded` records what Unload may have to destroy. A bundle needs its runtime
 * pointer, set by BundleSystem, before it can load.
 */
#include "engine/bundles/AssetBundle.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/AssetBundleRequest.h"
#include "engine/bundles/BundleSystem.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

namespace {
// Sizes are compared first because std::equal reads as many characters from b as a has. The casts
// matter since tolower is undefined for negative char values, which UTF-8 bytes can be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    return Runtime::Get().System<BundleSystem>().OpenAsync(path);
}

bool AssetBundle::ClearCache() { return Runtime::Get().System<BundleSystem>().ClearCache(); }

// The version may be left out, but when present it must equal formatVersion, so {"bundle": 2} is
// refused. Entry contents are not checked beyond being objects; a bad one fails when it is loaded.
std::string AssetBundle::Validate(const JsonValue& document) {
    if (!document.is_object()) return "a bundle must be a JSON object";
    if (auto it = document.find("bundle"); it != document.end() && Json::AsInt64(*it) != std::optional<int64_t>(formatVersion))
        return "unsupported bundle format " + Json::Excerpt(*it);
    auto assets = document.find("assets");
    if (assets == document.end() || !assets->is_object()) return "a bundle needs an \"assets\" object";
    for (auto it = assets->begin(); it != assets->end(); ++it)
        if (!it->is_object()) return "the entry '" + it.key() + "' must be a JSON object";
    return {};
}

// A bundle that was not opened through BundleSystem has no runtime, so the request is queued on
// the global one; LoadAsset then still gives none.
std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name) {
    Runtime& rt = runtime != nullptr ? *runtime : Runtime::Get();
    return rt.System<BundleSystem>().LoadAsync(*this, name);
}

// The exact pass runs first so that "Leaf.json" and "leaf.json" can both exist and each be
// reached. entryName receives the stored spelling, which keeps cycle checks and database keys the
// same however the caller wrote the name. The pointer returned points into `entries`; on a miss
// entryName is left untouched.
const JsonValue* AssetBundle::FindEntry(const std::string& name, std::string& entryName) const {
    if (auto it = entries.find(name); it != entries.end()) {
        entryName = it.key();
        return &*it;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (SameIgnoringCase(it.key(), name)) {
            entryName = it.key();
            return &*it;
        }
    }
    return nullptr;
}

bool AssetBundle::Contains(const std::string& name) const {
    std::string entryName;
    return FindEntry(name, entryName) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (auto it = entries.begin(); it != entries.end(); ++it) names.push_back(it.key());
    return names;
}

std::string AssetBundle::AssetKey(const std::string& entryName) const { return "bundle://" + GetName() + "/" + entryName; }

// Walks the value depth first, loads each entry of this bundle that it refers to and rewrites the
// reference to that entry's database key. It edits in place, so callers must pass a copy and not
// `entries` itself. The first failure stops the walk.
bool AssetBundle::ResolveReferences(JsonValue& value, std::vector<std::string>& errors) {
    if (value.is_array()) {
        for (auto& item : value)
            if (!ResolveReferences(item, errors)) return false;
        return true;
    }
    if (!value.is_object()) return true;
    if (auto it = value.find("asset"); it != value.end() && it->is_string()) {
        std::string entryName;
        if (FindEntry(it->get<std::string>(), entryName) != nullptr) {
            if (LoadAsset(entryName) == nullptr) {
                errors.push_back(source + ": the bundle's asset '" + entryName + "' did not load");
                return false;
            }
            *it = AssetKey(entryName);
            return true;
        }
    }
    // Reached also by an object whose "asset" names no entry here: the name stays as written, for
    // the loader to look up as a content asset.
    for (auto& [key, member] : value.items())
        if (!ResolveReferences(member, errors)) return false;
    return true;
}

Asset* AssetBundle::LoadAsset(const std::string& name) {
    if (!IsAlive() || runtime == nullptr) return nullptr;
    std::string entryName;
    const JsonValue* entry = FindEntry(name, entryName);
    if (entry == nullptr) {
        Log::Warning("The bundle '" + GetName() + "' holds no asset '" + name + "'");
        return nullptr;
    }
    // If a refers to b and b back to a, `building` holds [a, b] when a is asked for again. That
    // inner load gives none, which makes b and then a fail instead of recursing forever.
    if (std::find(building.begin(), building.end(), entryName) != building.end()) {
        Log::Error(source + ": the asset '" + entryName + "' refers to itself through its assets");
        return nullptr;
    }
    building.push_back(entryName);
    // Popped on every way out, or a later load of this entry would be taken for a cycle.
    struct BuildingMark {
        std::vector<std::string>& building;
        ~BuildingMark() { building.pop_back(); }
    } mark{building};
    // Dependencies first: they count as loaded from this bundle even when the entry itself is shared.
    JsonValue document = *entry;
    std::vector<std::string> errors;
    bool resolved = ResolveReferences(document, errors);
    std::string key = AssetKey(entryName);
    AssetDatabase& db = runtime->assets();
    // One shared instance per entry, so a bundle opened again gives back what is still loaded.
    if (db.IsLoaded(key)) {
        Asset* cached = db.Load(key);
        if (cached != nullptr && cached->IsAlive()) {
            // An entry loaded twice is listed once, and one that was already in the database is
            // listed too, so Unload(true) destroys it as well.
            if (std::find(loaded.begin(), loaded.end(), Ref<Asset>(cached)) == loaded.end()) loaded.emplace_back(cached);
            return cached;
        }
    }
    std::unique_ptr<Asset> asset;
    std::string file = source + "/" + entryName;
    // The name without its extension: "Trees 1.json" gives "Trees 1".
    std::string stem = std::filesystem::path(entryName).stem().string();
    if (resolved) {
        if (document.contains("objects")) {
            std::vector<GameObject*> roots;
            if (runtime->loader().BuildObjects(document, file, runtime->storageScene(), roots, errors)) {
                // The objects already exist in the storage scene by now, so a wrong count has to
                // destroy each root or they would stay there with no template owning them.
                if (roots.size() != 1) {
                    errors.push_back(file + ": a template must have exactly one root object");
                    for (GameObject* root : roots) runtime->DestroyImmediate(root);
                } else {
                    auto tmpl = std::make_unique<Template>();
                    tmpl->SetRoot(roots.front());
                    tmpl->SetName(stem);
                    asset = std::move(tmpl);
                }
            }
        } else {
            asset = runtime->loader().BuildAsset(document, file, errors);
        }
    }
    if (!asset) {
        for (auto& e : errors) Log::Error(e);
        return nullptr;
    }
    // A name set while building wins; the stem is just the fallback.
    if (asset->GetName().empty()) asset->SetName(stem);
    // Ownership moves to the database here, so `raw` is what remains usable. OnLoaded runs after
    // the asset has its name and can be found by its key.
    Asset* raw = db.Add(key, std::move(asset));
    raw->OnLoaded();
    loaded.emplace_back(raw);
    return raw;
}

// A second call returns early because Close destroys the bundle. Close comes last: it ends this
// bundle's life, though BundleSystem keeps the memory until its next BeginFrame, so returning from
// here is still valid.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!IsAlive() || runtime == nullptr) return;
    if (unloadAllLoadedObjects) {
        for (auto& ref : loaded) {
            Asset* asset = ref.Get();
            if (asset == nullptr) continue;
            // The root is a separate object in the storage scene, and it must be fetched while its
            // template is still alive.
            if (auto* tmpl = dynamic_cast<Template*>(asset))
                if (GameObject* root = tmpl->root()) runtime->DestroyImmediate(root);
            runtime->DestroyImmediate(asset);
        }
    }
    loaded.clear();
    runtime->System<BundleSystem>().Close(*this);
}

}  // namespace Engine

AERO_TYPE(Engine::AssetBundle, "Engine.AssetBundle", Engine::Asset) {}
