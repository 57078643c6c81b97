#pragma once
// The project's build list and settings from content/build.json.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct SceneEntry {
    int buildIndex = -1;
    std::string name;
    std::string path;  // content-relative
};

struct AppFacts {
    std::string identifier = "com.aerodrome.game";
    std::string version = "1.0";
    std::string product = "Aerodrome";
    std::string company = "Aerodrome";
};

class ProjectSettings {
public:
    // Reads build.json; errors name the file and member.
    bool Load(const JsonValue& document, const std::string& file, std::vector<std::string>& errors);

    const SceneEntry* SceneByIndex(int index) const;
    const SceneEntry* SceneByName(const std::string& name) const;
    int SceneCount() const { return static_cast<int>(scenes.size()); }

    bool IsTagDefined(const std::string& tag) const;
    int LayerByName(const std::string& name) const;  // -1 when unknown
    std::string LayerName(int layer) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    int ExecutionOrderOf(const std::string& typeName) const;

    std::vector<SceneEntry> scenes;
    std::set<std::string> tags{"Untagged", "MainCamera", "Player", "Respawn", "Finish", "EditorOnly", "GameController"};
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::map<std::string, int> executionOrder;
    Vector3 gravity{0, -9.81f, 0};
    float fixedStep = 0.02f;
    // Bounds of the fixed step: finer costs too many steps a frame, coarser makes the physics unstable.
    static constexpr float MinFixedStep = 0.001f;
    static constexpr float MaxFixedStep = 0.1f;
    AppFacts app;
    std::string mixer;          // content path of the audio mixer asset
    std::string defaultDevice;  // content path of the default device profile
    JsonValue raw;                   // the whole document, for modules with settings of their own

private:
    uint32_t ignoredPairs[32] = {};  // bit b of entry a: layers a and b do not collide
};

}  // namespace Engine
