#pragma once
// Where a content file is being read: names the file, object and field in every message.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/JsonValue.h"

namespace Engine {

class Object;

struct LoadContext {
    std::string file;
    std::string objectName;
    std::string fieldName;
    std::string pointer;  // JSON pointer of the value being read
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // Resolves an id of this file to an object or component.
    std::function<Object*(const std::string& id)> findById;
    // Loads an asset by content path (templates give their root object).
    std::function<Object*(const std::string& path)> loadAsset;

    std::string Where() const;
    void Error(const std::string& message);
    void Warning(const std::string& message);
    // Reads {"ref": id} or {"asset": path}; null gives nullptr with no error. `type` receives a "type" or
    // "component" member when present.
    Object* Resolve(const JsonValue& value, std::string* type);
};

// Original-to-copy map used while a tree is instantiated.
struct CopyContext {
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

}  // namespace Engine
