/*
 * Turns content paths into shared assets, each held in a map under its path. Load answers from
 * that map first, then picks a reader by file extension, stores the result and runs its OnLoaded
 * hook. References met while reading come back into Load, so a map of paths in progress stops
 * endless recursion. Failures are collected as text, logged, and left in `lastError`.
 */
#include "engine/core/AssetDatabase.h"

#include <filesystem>

#include "engine/core/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace Engine {

AssetDatabase::AssetDatabase(Runtime& rt) : runtime(rt) {}

AssetDatabase::~AssetDatabase() = default;

namespace {
std::map<std::string, AssetDatabase::Loader>& DefaultLoaders() {
    // Built on first use, so modules can register during static initialisation whatever order
    // their files are initialised in.
    static std::map<std::string, AssetDatabase::Loader> table;
    return table;
}
std::unique_ptr<Asset> ReadWith(const AssetDatabase::Loader& loader, const std::string& full, const std::string& path,
                                std::vector<std::string>& errors) {
    // A loader that throws and one that returns null both end as null plus one entry in `errors`,
    // so Load has one failure path.
    std::unique_ptr<Asset> asset;
    try {
        asset = loader(full, path);
    } catch (const std::exception& e) {
        errors.push_back(path + ": the file could not be read: " + e.what());
        return nullptr;
    }
    if (!asset) errors.push_back(path + ": the file could not be read");
    return asset;
}
}  // namespace

void AssetDatabase::RegisterLoader(const std::string& extension, Loader loader) { loaders[extension] = std::move(loader); }

bool AssetDatabase::RegisterDefaultLoader(const std::string& extension, Loader loader) {
    DefaultLoaders()[extension] = std::move(loader);
    // The constant result lets a module make this call as the initialiser of a static variable.
    return true;
}

bool AssetDatabase::IsLoaded(const std::string& path) const { return assets.count(path) != 0; }

Asset* AssetDatabase::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    // The asset must not be null. An asset already stored under this path is destroyed by the
    // replacement, which leaves plain pointers to it dangling.
    Asset* raw = asset.get();
    raw->assetPath = path;
    assets[path] = std::move(asset);
    return raw;
}

void AssetDatabase::Clear() { assets.clear(); }

Asset* AssetDatabase::Load(const std::string& path) {
    if (auto it = assets.find(path); it != assets.end()) return it->second.get();
    // If a.json refers to b.json and b.json back to a.json, the inner load of a.json finds the
    // mark here and gets null.
    if (loading.count(path)) {
        lastError = path + ": the asset refers to itself through its references";
        Log::Error(lastError);
        return nullptr;
    }
    loading[path] = true;
    // Left on every way out, or a later load of the same path would be taken for a cycle.
    struct LoadingMark {
        std::map<std::string, bool>& loading;
        const std::string& path;
        ~LoadingMark() { loading.erase(path); }
    } mark{loading, path};
    std::string full = runtime.ContentPath(path);
    std::string extension = std::filesystem::path(path).extension().string();
    std::unique_ptr<Asset> asset;
    std::vector<std::string> errors;
    if (extension == ".json") {
        JsonFile file = ContentLoader::ReadJsonFile(full);
        if (!file.ok) {
            errors.push_back(file.error);
        } else if (file.value.is_object() && file.value.contains("objects")) {
            std::vector<GameObject*> roots;
            // On false, BuildObjects has already destroyed what it made and filled `errors`, so
            // only the root count needs handling here.
            if (runtime.loader().BuildObjects(file.value, path, runtime.storageScene(), roots, errors)) {
                if (roots.size() != 1) {
                    errors.push_back(path + ": a template must have exactly one root object");
                    for (GameObject* r : roots) runtime.DestroyImmediate(r);
                } else {
                    auto tmpl = std::make_unique<Template>();
                    tmpl->SetRoot(roots.front());
                    tmpl->SetName(roots.front()->GetName());
                    asset = std::move(tmpl);
                }
            }
        } else {
            asset = runtime.loader().BuildAsset(file.value, path, errors);
        }
    } else if (auto loader = loaders.find(extension); loader != loaders.end()) {
        asset = ReadWith(loader->second, full, path, errors);
    } else if (auto fallback = DefaultLoaders().find(extension); fallback != DefaultLoaders().end()) {
        asset = ReadWith(fallback->second, full, path, errors);
    } else {
        errors.push_back(path + ": no loader for files of type '" + extension + "'");
    }
    if (!asset) {
        lastError.clear();
        for (auto& e : errors) {
            Log::Error(e);
            lastError += (lastError.empty() ? "" : "\n") + e;
        }
        return nullptr;
    }
    if (asset->GetName().empty()) asset->SetName(std::filesystem::path(path).stem().string());
    Asset* raw = Add(path, std::move(asset));
    // Runs after the asset is stored, so a hook that loads this same path gets the asset and not
    // the cycle error.
    raw->OnLoaded();
    return raw;
}

GameObject* AssetDatabase::LoadTemplate(const std::string& path) {
    auto* tmpl = dynamic_cast<Template*>(Load(path));
    return tmpl != nullptr ? tmpl->root() : nullptr;
}

}  // namespace Engine
