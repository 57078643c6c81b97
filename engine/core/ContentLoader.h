#pragma once
// Reads scene, template and asset files: creates objects and components, sets fields, resolves references.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"

namespace Engine {

class Asset;
class GameObject;
class Runtime;
class Scene;
struct TypeInfo;

struct JsonFile {
    bool ok = false;
    JsonValue value;
    std::string error;
};

class ContentLoader {
public:
    explicit ContentLoader(Runtime& runtime);

    static JsonFile ReadJsonFile(const std::string& fullPath);

    // Builds the objects of a scene or template document into `scene` without running lifecycle steps.
    // On error nothing is left behind and `errors` says what failed, naming file, object and field.
    bool BuildObjects(const JsonValue& document, const std::string& file, Scene& scene, std::vector<GameObject*>& roots,
                      std::vector<std::string>& errors);
    // Builds a data asset from {"type": T, "fields": {...}}.
    std::unique_ptr<Asset> BuildAsset(const JsonValue& document, const std::string& file, std::vector<std::string>& errors);

private:
    static void ReadFields(const TypeInfo& info, void* self, const JsonValue& fields, const std::string& pointer,
                           LoadContext& ctx);

    Runtime& runtime;
};

}  // namespace Engine
