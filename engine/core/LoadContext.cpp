/*
 * Builds located error and warning texts for content loading, and turns JSON references into live
 * objects through the two callbacks. Resolve reports its failures through Error, which prefixes
 * Where, so the location fields must be current before either is called.
 */
#include "engine/core/LoadContext.h"

#include <nlohmann/json.hpp>

namespace Engine {

// Empty parts are left out. With all four set the text reads like "a.json at /x (object 'Door',
// field 'speed')"; with no object name the field opens the bracket itself.
std::string LoadContext::Where() const {
    std::string where = file;
    if (!pointer.empty()) where += " at " + pointer;
    if (!objectName.empty()) where += " (object '" + objectName + "'";
    if (!fieldName.empty()) where += (objectName.empty() ? " (" : ", ") + std::string("field '") + fieldName + "'";
    if (!objectName.empty() || !fieldName.empty()) where += ")";
    return where;
}

void LoadContext::Error(const std::string& message) { errors.push_back(Where() + ": " + message); }

void LoadContext::Warning(const std::string& message) { warnings.push_back(Where() + ": " + message); }

Object* LoadContext::Resolve(const JsonValue& value, std::string* type) {
    if (value.is_null()) return nullptr;
    if (!value.is_object()) {
        Error("expected a reference ({\"ref\": id} or {\"asset\": path})");
        return nullptr;
    }
    // Filled before the look-up, so the caller gets the type even when the reference fails to
    // resolve; "type" wins over "component".
    if (type != nullptr) {
        if (auto it = value.find("type"); it != value.end() && it->is_string()) *type = it->get<std::string>();
        else if (auto c = value.find("component"); c != value.end() && c->is_string()) *type = c->get<std::string>();
    }
    if (auto it = value.find("ref"); it != value.end()) {
        if (!it->is_string() && !it->is_number_integer()) {
            Error("a reference id must be a string");
            return nullptr;
        }
        // Integer ids are looked up as decimal text, so 12 and "12" name the same object. An unset
        // callback counts as not found.
        std::string id = it->is_string() ? it->get<std::string>() : std::to_string(it->get<int64_t>());
        Object* found = findById ? findById(id) : nullptr;
        if (found == nullptr) Error("unresolved reference to id '" + id + "'");
        return found;
    }
    if (auto it = value.find("asset"); it != value.end()) {
        if (!it->is_string()) {
            Error("an asset path must be a string");
            return nullptr;
        }
        std::string path = it->get<std::string>();
        Object* found = loadAsset ? loadAsset(path) : nullptr;
        if (found == nullptr) Error("missing asset '" + path + "'");
        return found;
    }
    Error("expected a reference ({\"ref\": id} or {\"asset\": path})");
    return nullptr;
}

}  // namespace Engine
