#pragma once
// Loads assets by content path, once each, and keeps them for the runtime's life.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

namespace Engine {

class Runtime;
class GameObject;

class AssetDatabase {
public:
    // A loader for files with this extension (".wav", ".png"...): returns the asset or null with an error logged.
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& fullPath, const std::string& path)>;

    explicit AssetDatabase(Runtime& runtime);
    ~AssetDatabase();

    // Content-relative path ("assets/catalogue.json"); a missing or bad file logs an error and gives null.
    Asset* Load(const std::string& path);
    template <typename T>
    T* Load(const std::string& path) {
        return dynamic_cast<T*>(Load(path));
    }
    // The root object of a template file.
    GameObject* LoadTemplate(const std::string& path);
    // Registers an asset built in code (tests, generated assets).
    Asset* Add(const std::string& path, std::unique_ptr<Asset> asset);
    bool IsLoaded(const std::string& path) const;
    // Errors of the last failed load, for tests and the loader's messages.
    const std::string& LastError() const { return lastError; }

    void RegisterLoader(const std::string& extension, Loader loader);
    // A loader every database falls back to (modules register theirs once, at static initialisation).
    static bool RegisterDefaultLoader(const std::string& extension, Loader loader);
    void Clear();

private:
    Runtime& runtime;
    std::map<std::string, std::unique_ptr<Asset>> assets;
    std::map<std::string, Loader> loaders;
    std::map<std::string, bool> loading;  // cycle guard
    std::string lastError;
};

}  // namespace Engine
