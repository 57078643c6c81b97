#pragma once
// The JSON document type, named without the full JSON header: files that read or build values include
// <nlohmann/json.hpp> themselves.
#include <nlohmann/json_fwd.hpp>

namespace Engine {

using JsonValue = nlohmann::ordered_json;

}  // namespace Engine
